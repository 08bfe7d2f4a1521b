// Prints the CPU time each given process has used so far, all its threads
// together (also those that have ended), in microseconds, one line each;
// "-" for a process that cannot be read.
//
//   vycputime PID...
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vycputime PID...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    clockid_t clock;
    timespec t{};
    const auto pid = static_cast<pid_t>(std::atol(argv[i]));
    if (pid <= 0 || clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
      std::puts("-");
    else
      std::printf("%lld\n", static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
  }
  return 0;
}
