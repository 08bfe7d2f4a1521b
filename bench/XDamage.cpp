/*
 * Opens one X connection with DAMAGE and XFIXES, then measures through it: watch ties a damage
 * object to a window, takeDamage empties that object into a region and sums its area, and
 * readPixels samples the root window. The functions share the DamageDisplay that openDamageDisplay
 * fills, so that call comes first. takeDamage reuses its one scratch region, so each call
 * overwrites the region of the one before.
 */
#include "XDamage.h"

#include <xcb/xcbext.h>  // xcb_poll_for_reply

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vybench {

namespace {

// XCB allocates replies and errors with malloc, so they must go back through free, not delete.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

std::optional<DamageDisplay> openDamageDisplay(const char* who) {
  DamageDisplay d;
  int screenNumber = 0;
  d.connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, so the error state is tested instead of a
  // null pointer.
  if (xcb_connection_has_error(d.connection)) {
    std::fprintf(stderr, "%s: cannot open the X display (DISPLAY=%s)\n", who,
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return std::nullopt;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d.connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  d.root = it.data->root;
  d.rootDepth = it.data->root_depth;
  d.lsbFirst = xcb_get_setup(d.connection)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  // These two answers are cached by the connection and belong to it, so they are not wrapped in
  // Reply.
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(d.connection, &xcb_damage_id);
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(d.connection, &xcb_xfixes_id);
  if (!damage || !damage->present || !xfixes || !xfixes->present) {
    std::fprintf(stderr, "%s: the X server has no DAMAGE or no XFIXES extension\n", who);
    return std::nullopt;
  }
  // Both extensions answer only once their versions have been agreed.
  Reply<xcb_xfixes_query_version_reply_t> xv(
      xcb_xfixes_query_version_reply(d.connection, xcb_xfixes_query_version(d.connection, 4, 0), nullptr));
  Reply<xcb_damage_query_version_reply_t> dv(
      xcb_damage_query_version_reply(d.connection, xcb_damage_query_version(d.connection, 1, 1), nullptr));
  // Regions, which takeDamage relies on, came with version 2 of XFIXES.
  if (!xv || !dv || xv->major_version < 2) {
    std::fprintf(stderr, "%s: the X server's DAMAGE or XFIXES extension is too old\n", who);
    return std::nullopt;
  }
  // The server assigns each extension its event base, so this code holds only for this connection.
  d.damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
  d.parts = xcb_generate_id(d.connection);
  xcb_xfixes_create_region(d.connection, d.parts, 0, nullptr);
  return d;
}

std::optional<xcb_window_t> parseWindow(const DamageDisplay& display, const std::string& text) {
  if (text == "root") return display.root;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text.c_str(), &end, 0);
  // Zero is XCB_NONE, and window ids have 32 bits; trailing text, as in "0x1fz", is refused too.
  if (text.empty() || *end != '\0' || id == 0 || id > 0xFFFFFFFFul) return std::nullopt;
  return static_cast<xcb_window_t>(id);
}

std::optional<xcb_damage_damage_t> watch(const DamageDisplay& display, xcb_window_t window) {
  const xcb_damage_damage_t damage = xcb_generate_id(display.connection);
  // The checked request waits for the server's verdict, so a bad window shows up here and not
  // later as an error in the event queue.
  Reply<xcb_generic_error_t> error(xcb_request_check(
      display.connection,
      xcb_damage_create_checked(display.connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)));
  if (error) return std::nullopt;
  return damage;
}

uint64_t takeDamage(const DamageDisplay& display, xcb_damage_damage_t damage) {
  // With no repair region given, the whole damage moves into parts in one request, so no drawing
  // falls between reading and clearing.
  xcb_damage_subtract(display.connection, damage, XCB_NONE, display.parts);
  Reply<xcb_xfixes_fetch_region_reply_t> region(
      xcb_xfixes_fetch_region_reply(display.connection, xcb_xfixes_fetch_region(display.connection, display.parts),
                                    nullptr));
  // A failed fetch looks the same to the caller as no damage.
  if (!region) return 0;
  // A region's rectangles do not overlap.
  uint64_t area = 0;
  const xcb_rectangle_t* r = xcb_xfixes_fetch_region_rectangles(region.get());
  const int n = xcb_xfixes_fetch_region_rectangles_length(region.get());
  // Widened before multiplying, since 65535 x 65535 would overflow int. Rectangles of 100x20 and
  // 10x5 give 2050.
  for (int i = 0; i < n; ++i) area += uint64_t{r[i].width} * r[i].height;
  return area;
}

std::optional<std::vector<uint32_t>> readPixels(const DamageDisplay& display, const std::vector<Point>& points,
                                                double patience) {
  std::vector<xcb_get_image_cookie_t> cookies;
  cookies.reserve(points.size());
  // All requests go out before any reply is awaited, so many points cost about as much waiting as
  // one.
  for (const Point& p : points)
    cookies.push_back(
        xcb_get_image(display.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, display.root, p.x, p.y, 1, 1, ~0u));
  // Polling for replies does not send what is still buffered; without the flush the loop below
  // could wait in vain.
  xcb_flush(display.connection);
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  // One deadline covers the whole batch, not each point.
  const double deadline = now() + patience;
  std::vector<uint32_t> pixels;
  pixels.reserve(points.size());
  for (const xcb_get_image_cookie_t& cookie : cookies) {
    // Not xcb_get_image_reply, which would wait for as long as the server
    // is held by another client.
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    while (!xcb_poll_for_reply(display.connection, cookie.sequence, &answer, &error)) {
      if (xcb_connection_has_error(display.connection) || now() > deadline) return std::nullopt;
      pollfd fd{xcb_get_file_descriptor(display.connection), POLLIN, 0};
      // The 50 ms limit brings the loop back to the deadline check even when nothing arrives.
      poll(&fd, 1, 50);
    }
    // A point off the screen yields an error and no answer; it becomes kNoPixel and the other
    // points are still read.
    std::free(error);
    Reply<xcb_get_image_reply_t> reply(static_cast<xcb_get_image_reply_t*>(answer));
    // A screen of depth 24 sends a pixel as 32 bits, 0x00RRGGBB in the
    // server's byte order.
    if (!reply || xcb_get_image_data_length(reply.get()) < 4) {
      pixels.push_back(kNoPixel);
      continue;
    }
    const uint8_t* b = xcb_get_image_data(reply.get());
    // For 0x102030 the bytes are 30 20 10 00 with the low byte first, and 00 10 20 30 otherwise.
    pixels.push_back(display.lsbFirst ? (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0]
                                      : (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]);
  }
  return pixels;
}

}  // namespace vybench
