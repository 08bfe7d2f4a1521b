// Counts what the X server reports as drawn on the given windows, from its
// DAMAGE extension, from start until SIGINT or SIGTERM: frames and damaged
// pixels per window, and frames and pixels of all but the root together.
//
//   vydamage [--gap MS] WINDOW...      (WINDOW: an id, decimal or 0x-hex, or "root")
//
// Prints "ready" once it watches every window, then at the end one line per
// window, "WINDOW frames F pixels P", and "windows frames F pixels P" for
// all but the root together. A frame is a burst of drawing: reports less
// than MS milliseconds (default 4) after the previous one belong to the same
// frame. Pixels drawn twice between two looks count once.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XDamage.h"

namespace {

struct Tally {
  uint64_t frames = 0, pixels = 0;
  bool started = false;
  uint32_t last = 0;  // server time of the last report, in milliseconds

  void add(uint32_t time, uint64_t area, uint32_t gap) {
    // Server time is a 32-bit millisecond counter; the difference is modular.
    if (!started || time - last >= gap) ++frames;
    started = true;
    last = time;
    pixels += area;
  }
};

struct Watched {
  std::string name;
  xcb_window_t window;
  xcb_damage_damage_t damage;
  Tally tally;
};

int usage() {
  std::fprintf(stderr, "usage: vydamage [--gap MS] WINDOW...   (WINDOW: decimal or 0x-hex id, or root)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t gap = 4;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--gap") == 0) {
    gap = static_cast<uint32_t>(std::atoi(argv[2]));
    first = 3;
    if (gap == 0) return usage();
  }
  if (first >= argc) return usage();
  auto display = vybench::openDamageDisplay("vydamage");
  if (!display) return 1;

  std::vector<Watched> watched;
  for (int i = first; i < argc; ++i) {
    const auto window = vybench::parseWindow(*display, argv[i]);
    if (!window) {
      std::fprintf(stderr, "vydamage: not a window id: %s\n", argv[i]);
      return usage();
    }
    const auto damage = vybench::watch(*display, *window);
    if (!damage) {
      std::fprintf(stderr, "vydamage: no window %s\n", argv[i]);
      return 1;
    }
    watched.push_back({argv[i], *window, *damage, {}});
  }
  // What was drawn before the start does not count.
  for (Watched& w : watched) vybench::takeDamage(*display, w.damage);

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
  std::puts("ready");
  std::fflush(stdout);

  Tally all;
  pollfd fds[2] = {{xcb_get_file_descriptor(display->connection), POLLIN, 0}, {stopFd, POLLIN, 0}};
  bool stopping = false;
  while (!stopping) {
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) stopping = true;  // what is queued still counts
    while (xcb_generic_event_t* event = xcb_poll_for_event(display->connection)) {
      if ((event->response_type & 0x7F) == display->damageNotify) {
        const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        for (Watched& w : watched) {
          if (w.damage != notify->damage) continue;
          const uint64_t area = vybench::takeDamage(*display, w.damage);
          // A report of drawing that the clearing at the start took.
          if (area == 0) continue;
          w.tally.add(notify->timestamp, area, gap);
          if (w.window != display->root) all.add(notify->timestamp, area, gap);
        }
      }
      // Errors (a window that went meanwhile, its damage with it) are left:
      // what it drew until then has been counted.
      std::free(event);
    }
    if (xcb_connection_has_error(display->connection)) {
      std::fprintf(stderr, "vydamage: the X server closed the connection\n");
      return 1;
    }
  }
  for (const Watched& w : watched)
    std::printf("%s frames %llu pixels %llu\n", w.name.c_str(), static_cast<unsigned long long>(w.tally.frames),
                static_cast<unsigned long long>(w.tally.pixels));
  std::printf("windows frames %llu pixels %llu\n", static_cast<unsigned long long>(all.frames),
              static_cast<unsigned long long>(all.pixels));
  xcb_disconnect(display->connection);
  return 0;
}
