// A random user at the reference board. A short stretch runs with every test; `scripts/monkey` runs a long one.
//
// FOYER_MONKEY_SEED and FOYER_MONKEY_ACTIONS choose the run of `RandomUser.Chosen`, FOYER_MONKEY_LOGS the folder of the
// action logs.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/monkey/RandomUser.h"

namespace foyer::test {
namespace {

std::string LogFolder() {
  const char* folder = std::getenv("FOYER_MONKEY_LOGS");
  std::filesystem::path path = folder != nullptr && *folder != 0 ? folder : "monkey";
  std::filesystem::create_directories(path);
  return path.string();
}

RandomUserReport RunSeed(uint64_t seed, size_t actions) {
  const std::string log = LogFolder() + "/seed-" + std::to_string(seed) + ".log";
  const RandomUserReport report = RandomUser({.Seed = seed, .Actions = actions, .LogPath = log}).Run();
  std::printf(
      "seed %llu: %zu actions in %.1f s (%.0f a second), %zu power-ons, %zu boot attempts, %zu pages, %zu screens\n",
      static_cast<unsigned long long>(seed), report.Actions, report.Seconds,
      static_cast<double>(report.Actions) / std::max(report.Seconds, 0.001), report.PowerOns, report.BootAttempts,
      report.PagesSeen, report.ScreensSeen);
  return report;
}

class RandomUserSeeds : public testing::TestWithParam<uint64_t> {};

TEST_P(RandomUserSeeds, NeitherCrashesNorHangsNorLeaks) { RunSeed(GetParam(), 500); }

INSTANTIATE_TEST_SUITE_P(RandomUser, RandomUserSeeds, testing::Values(1, 2, 3, 4, 5));

TEST(RandomUser, Chosen) {
  const char* seed = std::getenv("FOYER_MONKEY_SEED");
  const char* actions = std::getenv("FOYER_MONKEY_ACTIONS");
  if (seed == nullptr || actions == nullptr) GTEST_SKIP() << "FOYER_MONKEY_SEED and FOYER_MONKEY_ACTIONS choose it";
  RunSeed(std::strtoull(seed, nullptr, 10), std::strtoull(actions, nullptr, 10));
}

}  // namespace
}  // namespace foyer::test
