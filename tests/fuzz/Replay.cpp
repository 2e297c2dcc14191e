// Runs every fuzz target over its corpus, as one test for each target.
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/fuzz/Target.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const auto& [name, function] : FuzzTargets()) names.push_back(name);
  return names;
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, Replays) {
  size_t inputs = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(FOYER_CORPUS) / GetParam())) {
    SCOPED_TRACE(file.path().string());
    FuzzTargets()[GetParam()](tools::ReadFile(file.path()));
    ++inputs;
  }
  EXPECT_GT(inputs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Corpus, testing::ValuesIn(TargetNames()), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace foyer::test
