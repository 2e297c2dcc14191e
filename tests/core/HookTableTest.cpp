/*
 * Checks that a Hook row calls all its members in order, even once the answer is settled.
 * LastAnswer gives the last member's result and AnyTrue whether one of them said true. The members
 * log to gCalls, which a test must clear before it compares the log.
 */
#include <gmock/gmock.h>
#include <string>

#include "core/HookTable.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

/// What the members of the rows below have done, in order.
std::vector<std::string> gCalls;

int First(int value) {
  gCalls.push_back("first " + std::to_string(value));
  return 1;
}
int Second(int value) {
  gCalls.push_back("second " + std::to_string(value));
  return 2;
}
bool Yes() {
  gCalls.emplace_back("yes");
  return true;
}
bool No() {
  gCalls.emplace_back("no");
  return false;
}

TEST(Hooks, EveryMemberRunsInTableOrderWithTheSameArguments) {
  gCalls.clear();
  int argument = 7;
  EXPECT_EQ((Hook<0xFFFF0010, First, Second, First>::LastAnswer(0, argument)), 1);
  EXPECT_THAT(gCalls, ElementsAre("first 7", "second 7", "first 7"));
  // A row without members hands back the first argument, the default answer.
  EXPECT_EQ((Hook<0xFFFF0011>::LastAnswer(-1, argument)), -1);
}

TEST(Hooks, OneTrueAnswerIsEnoughAndNoMemberIsSkipped) {
  gCalls.clear();
  EXPECT_TRUE((Hook<0xFFFF0002, No, Yes, No>::AnyTrue()));
  EXPECT_THAT(gCalls, ElementsAre("no", "yes", "no"));
  EXPECT_FALSE((Hook<0xFFFF0002, No, No>::AnyTrue()));
  EXPECT_FALSE((Hook<0xFFFF0002>::AnyTrue()));
}

}  // namespace
}  // namespace foyer::test
