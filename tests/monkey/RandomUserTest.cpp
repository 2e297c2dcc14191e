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

// A build with other flags inlines other calls, and the symbolizer names an inlined call by its bare name.
TEST(RandomUser, TellsWhatSetupKeepsOnPurposeHoweverItWasCompiled) {
  const struct {
    const char* Block;
    bool Kept;
  } cases[] = {
      {"256 bytes of pool\n    Reserve /src/core/lib/Vector.h:71\n"
       "    foyer::(anonymous namespace)::Row::SetPrompt(std::basic_string_view<char16_t>) /src/Expansion.cpp:34\n",
       true},
      {"50 bytes of pool\n    Copy /src/core/lib/String.h:20\n    SetPrompt /src/Expansion.cpp:34\n", true},
      {"46 bytes of pool\n    foyer::RowTextToken(void*, std::basic_string_view<char16_t>) /src/RowTexts.cpp:39\n",
       true},
      {"8 bytes of pool\n    ActiveBootOrder /src/core/boot/Handoff.cpp:144\n", true},
      {"64 bytes of pool\n    foyer::(anonymous namespace)::Row::SetPromptText() /src/Other.cpp:9\n", false},
      {"64 bytes of pool\n    foyer::Menu::SetPrompt(unsigned short) /src/Menu.cpp:9\n", false},
      {"32 bytes of pool\n    foyer::AllocateBootServicesPool(unsigned long) /src/core/lib/Memory.cpp:9\n", false},
  };
  for (const auto& [block, kept] : cases) EXPECT_EQ(IsHeldOnPurpose(block), kept) << block;
}

TEST(RandomUser, Chosen) {
  const char* seed = std::getenv("FOYER_MONKEY_SEED");
  const char* actions = std::getenv("FOYER_MONKEY_ACTIONS");
  if (seed == nullptr || actions == nullptr) GTEST_SKIP() << "FOYER_MONKEY_SEED and FOYER_MONKEY_ACTIONS choose it";
  RunSeed(std::strtoull(seed, nullptr, 10), std::strtoull(actions, nullptr, 10));
}

}  // namespace
}  // namespace foyer::test
