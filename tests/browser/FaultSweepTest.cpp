// Setup's edits and F10 under failing allocations and variable writes: every variable that setup writes keeps its old
// value or takes its new one, whole; a save that ends in a reset saved everything; and setup goes on working. And a
// user's login under the same failures, which never gives more than a user may have.
#include <functional>
#include <gmock/gmock.h>
#include <vector>

#include "browser/security/Passwords.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FaultSweep.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

bool InSetup() { return gUiApplication != nullptr; }

/// What the story changes: a one-of, a number, a string, a password and the boot order, each in a variable of its own.
struct Edited {
  Bytes Setup, Timeout, AssetTag, Passwords, BootOrder;

  explicit Edited(const Machine& pc)
      : Setup(pc.Nvram.Get(SetupVariableName, SetupVariableGuid)),
        Timeout(pc.Nvram.Get(u"Timeout")),
        AssetTag(pc.Nvram.Get(u"AssetTag", BoardVariableGuid)),
        Passwords(pc.Nvram.Get(BrowserSettingsVariableName, BrowserSettingsVariableGuid)),
        BootOrder(pc.Nvram.Get(u"BootOrder")) {}
  bool operator==(const Edited&) const = default;
};

enum class Phase { Editing, Saving };

void ExpectOldOrNew(const Edited& now, const Edited& old, const Edited& saved) {
  EXPECT_TRUE(now.Setup == old.Setup || now.Setup == saved.Setup) << "Setup";
  EXPECT_TRUE(now.Timeout == old.Timeout || now.Timeout == saved.Timeout) << "Timeout";
  EXPECT_TRUE(now.AssetTag == old.AssetTag || now.AssetTag == saved.AssetTag) << "AssetTag";
  EXPECT_TRUE(now.Passwords == old.Passwords || now.Passwords == saved.Passwords) << "passwords";
  EXPECT_TRUE(now.BootOrder == old.BootOrder || now.BootOrder == saved.BootOrder) << "BootOrder";
}

/// The variables as the story leaves them when nothing fails.
std::optional<Edited> gSaved;

/// The story's steps, each one action of a user's.
const std::vector<std::function<void(Machine&)>> EditSteps = {
    // A text row keeps the arrow keys for its cursor until the focus leaves it.
    [](Machine& pc) { pc.Open(u"Main"); },
    [](Machine& pc) { pc.Focus(u"Asset Tag"); },
    [](Machine& pc) { pc.Type(u"Desk 12").Press(Key::Enter).Press(Key::Up); },
    [](Machine& pc) { pc.Open(u"Boot"); },
    [](Machine& pc) { pc.Choose(u"Bootup Num-Lock", u"Off"); },
    [](Machine& pc) { pc.Focus(u"Setup Prompt Timeout"); },
    [](Machine& pc) { pc.Type(u"7").Press(Key::Enter); },
    [](Machine& pc) { pc.Focus(u"Boot Option #1"); },
    [](Machine& pc) { pc.Press(u'-'); },
    [](Machine& pc) { pc.Open(u"Security"); },
    [](Machine& pc) { pc.Open(u"Administrator Password"); },
    [](Machine& pc) { pc.Type(u"sesame").Press(Key::Enter).Type(u"sesame").Press(Key::Enter); },
};

void Edit(Machine& pc) {
  for (const auto& step : EditSteps) step(pc);
}

/// The story under failing allocations. A step that fails may leave a message, or a page without the row that could
/// not be made, where the next step expected that row: the story then stops, as a user who looked would, rather than
/// send its keys to whatever row has the focus.
void EditUntilAStepFails(Machine& pc) {
  const QuietSteps quiet;
  for (const auto& step : EditSteps) {
    step(pc);
    if (quiet.AnyFailed()) return;
  }
}

size_t EditAndSave(Phase phase, Faulty kind, std::optional<FaultPlan> plan) {
  Machine pc;
  pc.AddDisk(UsbStick("First")).Put(DefaultLoaderPath, BootingLoader("first"));
  pc.AddDisk(UsbStick("Second")).Put(DefaultLoaderPath, BootingLoader("second"));
  pc.EnterSetup();
  const Edited old(pc);
  Fault& fault = FaultOf(pc, kind);
  const auto arm = [&] {
    if (plan) {
      plan->ApplyTo(fault);
    } else {
      fault.Never();
    }
  };
  if (phase == Phase::Editing) {
    arm();
    EditUntilAStepFails(pc);
  } else {
    Edit(pc);
    arm();
  }
  // Whatever the edits came to, F10 offers to save them.
  if (pc.IsIdle()) pc.Press(Key::F10);
  AnswerIfAsked(pc, u"Yes");
  const size_t counted = fault.Counted();
  fault.Never();
  const Edited now(pc);

  if (!plan) {
    EXPECT_TRUE(pc.WasReset());
    EXPECT_NE(now.Setup, old.Setup);
    EXPECT_NE(now.Timeout, old.Timeout);
    EXPECT_NE(now.AssetTag, old.AssetTag);
    EXPECT_NE(now.Passwords, old.Passwords);
    EXPECT_NE(now.BootOrder, old.BootOrder);
    gSaved = now;
    return counted;
  }
  ExpectOldOrNew(now, old, *gSaved);
  if (phase == Phase::Saving && pc.WasReset()) EXPECT_EQ(now, *gSaved) << "a save that restarts has saved everything";
  if (!pc.WasReset()) {
    EXPECT_TRUE(pc.IsIdle());
    EXPECT_TRUE(InSetup());
    if (phase == Phase::Saving && kind == Faulty::VariableWrites && now != *gSaved)
      EXPECT_TRUE(pc.Shows(u"Some settings could not be saved.")) << "a save that failed says so";
  }
  EXPECT_EQ(now.Setup.size(), sizeof(SetupVariable));

  // Setup still works, and the next power-on takes what was stored.
  pc.PowerOn().Press(Key::Delete);
  if (pc.Shows(u"Enter Password")) pc.Type(u"sesame").Press(Key::Enter);
  pc.EnterSetup();
  EXPECT_TRUE(InSetup());
  EXPECT_TRUE(pc.IsIdle());
  return counted;
}

Bytes PasswordsRecord(std::u16string_view admin, std::u16string_view user) {
  BrowserSettings settings = {};
  const auto store = [](PasswordField& field, std::u16string_view password) {
    const auto encoded = EncodePassword(password, sizeof(PasswordField));
    if (encoded) std::memcpy(&field, encoded->data(), sizeof(PasswordField));
  };
  store(settings.AdminPassword, admin);
  store(settings.UserPassword, user);
  return Pack(settings);
}

/// A user logs in with their own password, or enters nothing, while allocations or variable writes fail. However far
/// that gets, it gives no more than a user may have: neither the key that loads the defaults nor the administrator's
/// rows.
size_t LogIn(std::u16string_view typed, Faulty kind, std::optional<FaultPlan> plan) {
  Machine pc;
  pc.StartFirmware();
  pc.Nvram.Set(BrowserSettingsVariableName, BrowserSettingsVariableGuid, PasswordsRecord(u"SESAME", u"GUEST"));
  pc.PowerOn();
  Fault& fault = FaultOf(pc, kind);
  if (plan) {
    plan->ApplyTo(fault);
  } else {
    fault.Never();
  }
  {
    const QuietSteps quiet;
    pc.Press(Key::Delete);
    if (pc.Shows(u"Enter Password")) pc.Type(typed).Press(Key::Enter);
  }
  const size_t counted = fault.Counted();
  fault.Never();
  if (!plan) EXPECT_EQ(InSetup(), !typed.empty());
  if (InSetup() && pc.IsIdle()) {
    EXPECT_NE(gAccessLevel, AccessLevel::Administrator);
    pc.Press(Key::F9);
    EXPECT_FALSE(pc.Shows(u"Load UEFI Defaults?"));
    AnswerIfAsked(pc, u"No");
    std::vector<std::u16string> reachable;
    {
      const QuietSteps quiet;
      pc.Open(u"Exit");
      reachable = pc.ReachableRows();
    }
    for (const std::u16string_view row : {u"Load UEFI Defaults", u"Save as User Defaults", u"Restore User Defaults"})
      EXPECT_THAT(reachable, testing::Not(testing::Contains(row)));
  }
  ExpectStillAnswers(pc);
  return counted;
}

TEST(FaultSweep, AUserLoginGivesNoMoreThanUserAccessWhateverFails) {
  Sweep("allocations", [](auto plan) { return LogIn(u"guest", Faulty::Allocations, plan); });
  Sweep("variable writes", [](auto plan) { return LogIn(u"guest", Faulty::VariableWrites, plan); });
  // Refused, it writes nothing.
  Sweep("allocations, nothing typed", [](auto plan) { return LogIn(u"", Faulty::Allocations, plan); });
}

// Each run enters setup twice, so CI takes fewer failures here than elsewhere.
constexpr size_t Budget = 5;

TEST(FaultSweep, SavingSetupSurvivesEveryFailure) {
  Sweep("allocations", [](auto plan) { return EditAndSave(Phase::Saving, Faulty::Allocations, plan); }, Budget);
  Sweep("variable writes", [](auto plan) { return EditAndSave(Phase::Saving, Faulty::VariableWrites, plan); }, Budget);
}

TEST(FaultSweep, EditingSetupSurvivesEveryFailedAllocation) {
  Sweep("allocations", [](auto plan) { return EditAndSave(Phase::Editing, Faulty::Allocations, plan); }, Budget);
}

}  // namespace
}  // namespace foyer::test
