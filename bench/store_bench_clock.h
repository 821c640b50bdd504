#pragma once
// The clock of the store benches: wall time by default; with `--clock cpu`, the CPU time the
// process spends (user and system), steadier on a machine shared with other work. And the
// median the benches report of their runs.

#include <time.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace kovra::bench {

inline bool& CountsCpuTime() {
  static bool cpu = false;
  return cpu;
}

// Reads the value of `--clock`: "cpu" or "wall". False for any other.
inline bool ChooseClock(const char* name) {
  CountsCpuTime() = std::strcmp(name, "cpu") == 0;
  return CountsCpuTime() || std::strcmp(name, "wall") == 0;
}

inline double ClockMilliseconds() {
  timespec now{};
  clock_gettime(CountsCpuTime() ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double TimeMilliseconds(const std::function<void()>& run) {
  const double start = ClockMilliseconds();
  run();
  return ClockMilliseconds() - start;
}

// The middle sample (the upper one of an even count); samples must not be empty.
inline double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace kovra::bench
