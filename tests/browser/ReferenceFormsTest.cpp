// The reference board's own pages and its Setup driver.
#include <gtest/gtest.h>

#include "browser/data/Caches.h"
#include "browser/forms/Conditions.h"
#include "browser/forms/Question.h"
#include "browser/security/Passwords.h"
#include "browser/setup/SetupRun.h"
#include "core/lib/HiiString.h"
#include "tests/firmware/Machine.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

TEST(ReferenceForms, ANewMachineHasItsDefaultsAndDefaultsChangeNothing) {
  Machine pc;
  // Without the board's processor facts, which loading defaults copies in.
  pc.Without("BoardSetupInfo").EnterSetup();
  const Bytes fresh = pc.Nvram.Get(u"Setup");
  EXPECT_EQ(fresh.size(), sizeof(SetupVariable));
  EXPECT_EQ(pc.StoredSetup().ClockBand, 4);
  EXPECT_EQ(pc.Nvram.As<uint16_t>(u"Timeout"), 5);

  pc.Nvram.Remove(u"Setup");
  pc.Press(Key::F9).Answer(u"Yes").Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.Nvram.Get(u"Setup"), fresh);
}

TEST(ReferenceForms, PresetsAndActionsAreEditsLikeAnyOther) {
  Machine pc;
  pc.EnterSetup().Open(u"Tuning").Open(u"Fast").Open(u"CPU Tuning");
  EXPECT_TRUE(pc.ShowsValue(u"Sustained Power Limit (W)", u"140"));
  pc.Open(u"Monitor").Open(u"Fan Control").Choose(u"Chassis Fan 2", u"Silent");
  // An action is a row of its own, drawn as the user can read it with the focus on it and away from it.
  EXPECT_TRUE(pc.Shows(u"Reset All Fans"));
  pc.Focus(u"Reset All Fans");
  EXPECT_TRUE(pc.Shows(u"Reset All Fans"));
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.ShowsValue(u"Chassis Fan 2", u"Standard"));
  EXPECT_EQ(pc.StoredSetup().CpuRatio, 0);
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(pc.StoredSetup().CpuRatio, 44);
}

/// The prompts of the questions that can be changed on this page and on those that can be reached from it.
void CollectChangeable(const PageRecord& page, std::vector<std::string>& prompts) {
  for (const ControlRecord* control : page.Controls) {
    if (CheckControlCondition(*control) != ConditionResult::Normal) continue;
    if (const PageRecord* below = GetPageRecord(control->DestPageId); below && below->ParentPageId == page.PageId) {
      CollectChangeable(*below, prompts);
    } else if (control->VariableIndex != NoVariable) {
      prompts.push_back(tools::ToUtf8(HiiGetString(page.HiiHandle, control->PromptToken)));
    }
  }
}

TEST(ReferenceForms, AUserCanChangeNoSettingButTheUserPassword) {
  Machine pc;
  pc.StartDriver();
  SetSystemAccess(AccessLevel::User);
  ASSERT_EQ(PrepareSetupData(), EFI_SUCCESS);
  std::vector<std::string> prompts;
  CollectChangeable(*GetPageRecord(1), prompts);
  // The language button refuses a user by itself.
  EXPECT_EQ(prompts, (std::vector<std::string>{"System Language", "User Password"}));
}

}  // namespace
}  // namespace foyer::test
