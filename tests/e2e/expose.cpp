// Tells an X11 window that all of it was exposed, as the X server does when
// a window that lay over it goes away, so that the end-to-end test can see
// what the program shows then.
//
//   vyexpose WINDOW
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long id = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
  if (id == 0 || *end != '\0') {
    std::fprintf(stderr, "usage: vyexpose WINDOW\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "vyexpose: cannot open the display\n");
    return 1;
  }
  const auto window = static_cast<xcb_window_t>(id);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  if (!geometry) {
    std::fprintf(stderr, "vyexpose: no window %s\n", argv[1]);
    return 1;
  }
  xcb_expose_event_t e;
  std::memset(&e, 0, sizeof e);
  e.response_type = XCB_EXPOSE;
  e.window = window;
  e.width = geometry->width;
  e.height = geometry->height;
  // Sent to the window's own clients, not propagated.
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&e));
  // Delivered once the server has answered a later request.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
  return 0;
}
