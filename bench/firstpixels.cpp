// Times a program's start from outside, the same way for any program: from
// just before it is started to the first moment the screen shows the given
// colours at the given points, looked at each time the X server reports
// drawing on the screen (and every 20 ms besides).
//
//   vyfirstpixels [--timeout S] [--tolerance N] X,Y=RRGGBB... -- PROGRAM [ARG...]
//   vyfirstpixels --read X,Y...
//
// The first form starts PROGRAM (its output goes where this tool's goes) and
// prints "pid PID" and, once every point is within N (default 6) of its
// colour in each channel, "first MS ms". It then runs until the program ends,
// or ends the program on SIGINT or SIGTERM. It fails (status 1, the program
// ended) when the colours do not come within S seconds (default 10), the
// program ends first or the X server does not answer for 5 s (another client
// holding it), and (status 2) when the screen already shows them before the
// start. The second form prints the colour at each point.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XDamage.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: vyfirstpixels [--timeout S] [--tolerance N] X,Y=RRGGBB... -- PROGRAM [ARG...]\n"
               "       vyfirstpixels --read X,Y...\n");
  return 2;
}

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// "X,Y" or "X,Y=RRGGBB"; false for anything else.
bool parsePoint(const char* text, vybench::Point& point, uint32_t* colour) {
  int x = 0, y = 0, used = 0;
  if (std::sscanf(text, "%d,%d%n", &x, &y, &used) != 2 || x < 0 || y < 0 || x > 32767 || y > 32767) return false;
  point = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  const char* rest = text + used;
  if (!colour) return *rest == '\0';
  if (*rest != '=' || std::strlen(rest + 1) != 6) return false;
  char* end = nullptr;
  *colour = static_cast<uint32_t>(std::strtoul(rest + 1, &end, 16));
  return *end == '\0';
}

bool near(uint32_t a, uint32_t b, int tolerance) {
  if (a == vybench::kNoPixel || b == vybench::kNoPixel) return false;
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

std::string describe(const std::vector<vybench::Point>& points, const std::vector<uint32_t>& pixels) {
  std::string out;
  char item[48];
  for (size_t i = 0; i < points.size(); ++i) {
    if (pixels[i] == vybench::kNoPixel)
      std::snprintf(item, sizeof item, "%s%d,%d=?", i ? " " : "", points[i].x, points[i].y);
    else
      std::snprintf(item, sizeof item, "%s%d,%d=%06X", i ? " " : "", points[i].x, points[i].y, pixels[i]);
    out += item;
  }
  return out;
}

// Ends the program: SIGTERM, then SIGKILL after 5 s; returns its wait status.
int endProgram(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout = 10;
  int tolerance = 6;
  int i = 1;
  const bool readOnly = argc > 1 && std::strcmp(argv[1], "--read") == 0;
  if (readOnly) ++i;
  for (; i + 1 < argc && !readOnly; i += 2) {
    if (std::strcmp(argv[i], "--timeout") == 0) timeout = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--tolerance") == 0) tolerance = std::atoi(argv[i + 1]);
    else break;
  }
  std::vector<vybench::Point> points;
  std::vector<uint32_t> want;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    vybench::Point p;
    uint32_t colour = 0;
    if (!parsePoint(argv[i], p, readOnly ? nullptr : &colour)) {
      std::fprintf(stderr, "vyfirstpixels: not a point%s: %s\n", readOnly ? " X,Y" : " X,Y=RRGGBB", argv[i]);
      return usage();
    }
    points.push_back(p);
    want.push_back(colour);
  }
  if (points.empty() || timeout <= 0 || tolerance < 0) return usage();
  if (!readOnly && i + 1 >= argc) return usage();

  auto display = vybench::openDamageDisplay("vyfirstpixels");
  if (!display) return 1;
  if (display->rootDepth != 24) {
    std::fprintf(stderr, "vyfirstpixels: the screen has depth %d; colours are read from depth 24 only\n",
                 display->rootDepth);
    return 1;
  }
  const auto heldUp = [] {
    std::fprintf(stderr, "vyfirstpixels: the X server has not answered for 5 s\n");
  };
  if (readOnly) {
    const auto pixels = vybench::readPixels(*display, points);
    if (!pixels) {
      heldUp();
      return 1;
    }
    std::puts(describe(points, *pixels).c_str());
    return 0;
  }
  const auto shows = [&](const std::vector<uint32_t>& pixels) {
    for (size_t k = 0; k < points.size(); ++k)
      if (!near(pixels[k], want[k], tolerance)) return false;
    return true;
  };
  auto initial = vybench::readPixels(*display, points);
  if (!initial) {
    heldUp();
    return 1;
  }
  std::vector<uint32_t> pixels = std::move(*initial);
  if (shows(pixels)) {
    std::fprintf(stderr, "vyfirstpixels: the screen shows these colours before the start: %s\n",
                 describe(points, pixels).c_str());
    return 2;
  }
  const auto damage = vybench::watch(*display, display->root);
  if (!damage) {
    std::fprintf(stderr, "vyfirstpixels: cannot watch the root window\n");
    return 1;
  }
  xcb_flush(display->connection);

  sigset_t signals, before;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGCHLD);
  sigprocmask(SIG_BLOCK, &signals, &before);
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

  const double start = now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("vyfirstpixels: fork");
    return 1;
  }
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    close(xcb_get_file_descriptor(display->connection));
    execvp(argv[i + 1], argv + i + 1);
    std::fprintf(stderr, "vyfirstpixels: cannot start %s: %s\n", argv[i + 1], std::strerror(errno));
    _exit(127);
  }
  std::printf("pid %d\n", static_cast<int>(pid));
  std::fflush(stdout);

  pollfd fds[2] = {{xcb_get_file_descriptor(display->connection), POLLIN, 0}, {signalFd, POLLIN, 0}};
  bool seen = false;
  for (;;) {
    poll(fds, 2, seen ? -1 : 20);
    bool drawn = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(display->connection)) {
      drawn = drawn || (event->response_type & 0x7F) == display->damageNotify;
      std::free(event);
    }
    if (xcb_connection_has_error(display->connection)) {
      std::fprintf(stderr, "vyfirstpixels: the X server closed the connection\n");
      endProgram(pid);
      return 1;
    }
    if (!seen) {
      // Cleared before reading, so that drawing meanwhile reports again.
      if (drawn) xcb_damage_subtract(display->connection, *damage, XCB_NONE, XCB_NONE);
      auto current = vybench::readPixels(*display, points);
      if (!current) {
        heldUp();
        endProgram(pid);
        return 1;
      }
      pixels = std::move(*current);
      if (shows(pixels)) {
        seen = true;
        std::printf("first %.1f ms\n", (now() - start) * 1000);
        std::fflush(stdout);
        xcb_damage_destroy(display->connection, *damage);
        xcb_flush(display->connection);
      } else if (now() - start > timeout) {
        std::fprintf(stderr, "vyfirstpixels: not shown within %g s; the points show %s\n", timeout,
                     describe(points, pixels).c_str());
        endProgram(pid);
        return 1;
      }
    }
    signalfd_siginfo info{};
    if (fds[1].revents & POLLIN && ::read(signalFd, &info, sizeof info) == sizeof info) {
      int status = 0;
      if (info.ssi_signo == SIGCHLD) {
        if (waitpid(pid, &status, WNOHANG) != pid) continue;
        if (!seen) {
          std::fprintf(stderr, "vyfirstpixels: %s ended (status %d) before it showed the colours\n", argv[i + 1],
                       WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
          return 1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      endProgram(pid);
      return seen ? 0 : 1;
    }
  }
}
