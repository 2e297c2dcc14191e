/*
 * Checks how the cost of preparing setup data grows with the number of questions. PreparationTime
 * builds a form set, publishes it through a driver and times only the preparation and the
 * condition checks. Ten times the questions may take at most twelve times as long, so growth with
 * the square, a hundredfold, would fail.
 */
#include <gtest/gtest.h>

#include "browser/forms/Conditions.h"
#include "browser/forms/FormSets.h"
#include "browser/setup/SetupRun.h"
#include "tests/bench/Ratio.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"
#include "tests/support/FormEngine.h"

namespace foyer::test {
namespace {

/// Parsing, defaults, values, and each control's condition once. Every question depends on one half a form set away.
double PreparationTime(size_t questions) {
  // The question count must be a multiple of this, or the last form would run past the store; 200
  // and 2,000 both are.
  constexpr size_t QuestionsPerForm = 20;
  tools::FormSet set(TestVendor, "Large");
  const tools::VarStore data = set.BufferStore("Data", TestVendor, questions);
  const tools::Block top = set.Form(1, "Top");
  for (size_t first = 0; first < questions; first += QuestionsPerForm) {
    const auto id = static_cast<EFI_FORM_ID>(2 + first);
    top.Goto("Page", id);
    const tools::Block form = set.Form(id, "Page");
    for (size_t n = first; n < first + QuestionsPerForm; ++n) {
      // Ids start at 1: of 200 questions, the first depends on id 101 and the one at n = 150 on id
      // 51.
      const auto other = tools::Expression::ValueOf(1 + (n + questions / 2) % questions);
      // Neither condition holds for a value of 0 or 1, so every question has to come out as
      // Normal.
      form.SuppressIf(other == 2)
          .GrayOutIf(other + 1 > 3)
          .OneOf("Question", data.At(n, 1))
          .Id(1 + n)
          .Options({"A", "B", "C"})
          .Default(1);
    }
  }

  Machine pc;
  pc.StartFirmware();
  StartFormEngine();
  FormDriver driver;
  driver.Block.resize(questions);
  driver.Publish(set);
  const auto prepare = [&] {
    ASSERT_EQ(PrepareSetupData(), EFI_SUCCESS);
    size_t shown = 0;
    for (const PageRecord* page : CurrentLists().Pages()) {
      for (const ControlRecord* control : page->Controls) {
        shown += control->Type == ControlType::OneOf && CheckControlCondition(*control) == ConditionResult::Normal;
      }
    }
    ASSERT_EQ(shown, questions);
  };
  return BestTime(prepare, 100);
}

TEST(Forms, PreparationGrowsWithTheQuestions) {
  Report("preparing 2,000 questions, against 200", PreparationTime(2000) / PreparationTime(200), Goal::AtMost, 12);
}

}  // namespace
}  // namespace foyer::test
