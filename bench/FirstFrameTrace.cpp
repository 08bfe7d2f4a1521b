// The demo program with traces: the same program, with a hook on the
// window-system calls installed before it starts. It prints when the first
// frame is presented, and with VY_TRACE_FRAMES set a line for every frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "platform/internal/Win32Hook.h"

namespace {

// The first frame handed to a layered window prints, once, how many
// milliseconds after the start of the process it came. The process start is the kernel's,
// counted in clock ticks (10 ms), so the figure may be up to a tick too high.
void TraceFirstFrame() {
  static bool traced = false;
  if (traced) return;
  traced = true;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  unsigned long long startTicks = 0;
  if (std::FILE* f = std::fopen("/proc/self/stat", "r")) {
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // Field 22, counted from the last ')' that closes the command name (field 2).
    const char* p = std::strrchr(buffer, ')');
    for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
    if (p) startTicks = std::strtoull(p + 1, nullptr, 10);
  }
  const double start = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double ms = (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start) * 1000;
  std::fprintf(stderr, "vy: first frame presented %.1f ms after process start\n", ms);
  std::fflush(stderr);
}


struct FirstFrameTrace : vy::Win32Hook {
  FirstFrameTrace() : FEveryFrame(std::getenv("VY_TRACE_FRAMES") != nullptr) { vy::InstallWin32Hook(this); }
  void Presented(vy::HWND) override {
    TraceFirstFrame();
    // One line a frame, for counting frames over a stretch of time (bench/hover.sh).
    if (FEveryFrame) {
      std::fputs("vy: frame\n", stderr);
      std::fflush(stderr);
    }
  }
  bool FEveryFrame;
};

// Installed before the program's main runs.
FirstFrameTrace trace;

}  // namespace
