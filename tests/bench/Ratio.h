// Benchmarks report ratios between two things timed in the same run, so that the figures carry across machines.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace foyer::test {

/// The shortest of several runs, in seconds: the one that the rest of the machine disturbed least.
template <typename Work>
double BestTime(Work work, int runs = 15) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

/// One memcpy of a 1920x1080 frame: the yardstick for everything that draws.
inline double FrameCopyTime() {
  std::vector<uint32_t> from(size_t{1920} * 1080, 1);
  std::vector<uint32_t> to(from.size());
  const auto copy = [&] {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    asm volatile("" : : "r"(to.data()) : "memory");
  };
  return BestTime(copy, 50);
}

enum class Goal : uint8_t { AtMost, AtLeast };

inline void Report(const std::string& what, double figure, Goal goal, double limit, const char* unit = "x") {
  const bool met = goal == Goal::AtMost ? figure <= limit : figure >= limit;
  std::printf("figure: %-62s %8.2f%-3s (at %s %g%s)%s\n", what.c_str(), figure, unit,
              goal == Goal::AtMost ? "most" : "least", limit, unit, met ? "" : "  MISSED");
}

}  // namespace foyer::test
