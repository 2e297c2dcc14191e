// Profile files under failing allocations, file writes and variable writes: a save either says the profile was saved
// and the file is whole, or says it failed; a load either restores the whole profile or none of it.
#include <gmock/gmock.h>

#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FaultSweep.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

bool InSetup() { return gUiApplication != nullptr; }

constexpr std::u16string_view Saved = u"Profile saved.";
constexpr std::u16string_view NotSaved = u"Failed to save, please try again.";
constexpr std::u16string_view Restored = u"Profile successfuly restored.";

/// Opens one of the Tools tab's profile dialogs, and takes the stick in its disk list.
Machine& OpenOnStick(Machine& pc, std::u16string_view item) {
  return pc.Open(u"Tools").Open(item).Press(Key::Enter).Press(Key::Enter);
}

/// The profile file as a save without faults writes it, with Num-Lock off.
std::optional<Bytes> gProfile;

void ArmOrClear(Fault& fault, const std::optional<FaultPlan>& plan) {
  if (plan) {
    plan->ApplyTo(fault);
  } else {
    fault.Never();
  }
}

size_t SaveProfile(Faulty kind, std::optional<FaultPlan> plan) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Open(u"Tools");
  const Census before = pc.TakeCensus();
  const size_t mark = pc.Pool.Allocations();
  OpenOnStick(pc, u"Save Profile to Disk").Press(Key::Tab).Type(u"board").Press(Key::Enter);
  Fault& fault = FaultOf(pc, kind, &stick);
  ArmOrClear(fault, plan);
  pc.Press(Key::Enter);
  const size_t counted = fault.Counted();
  fault.Never();

  const bool saved = pc.Shows(Saved);
  const bool failed = pc.Shows(NotSaved);
  // The file is closed once the message has gone; setup goes on then, with nothing stored.
  AnswerIfAsked(pc, u"Ok");
  // A save that failed leaves the dialog open for another try.
  if (pc.Shows(u"File Name")) pc.Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"File Name"));
  // Glyphs and texts drawn meanwhile stay cached; files and events must not.
  const Census after = pc.TakeCensus();
  EXPECT_EQ(after.OpenFiles, before.OpenFiles) << "the file is closed";
  EXPECT_EQ(after.Events, before.Events) << "the dialog leaves no event behind" << pc.Pool.LeaksSince(mark);
  const Bytes file = stick.Get(u"BOARD.BIN");
  if (!plan) {
    EXPECT_TRUE(saved);
    EXPECT_FALSE(file.empty());
    gProfile = file;
    return counted;
  }
  EXPECT_FALSE(saved && failed);
  if (saved) EXPECT_EQ(file, *gProfile) << "a profile that is said to be saved is whole";
  if (kind == Faulty::FileWrites && file != *gProfile) EXPECT_TRUE(failed) << "a failed save says so";
  ExpectStillAnswers(pc);
  EXPECT_TRUE(InSetup());
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_EQ(pc.StoredSetup().NumLock, 1);
  return counted;
}

size_t LoadProfile(Faulty kind, std::optional<FaultPlan> plan) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  stick.Put(u"board.BIN", *gProfile);
  pc.EnterSetup();
  const Bytes old = pc.Nvram.Get(SetupVariableName, SetupVariableGuid);
  OpenOnStick(pc, u"Load Profile from Disk");
  Fault& fault = FaultOf(pc, kind, &stick);
  ArmOrClear(fault, plan);
  if (pc.Shows(u"board.BIN")) pc.Press(Key::Enter);
  AnswerIfAsked(pc, u"Yes");
  const bool restored = pc.Shows(Restored);
  AnswerIfAsked(pc, u"Ok");
  if (pc.IsIdle() && InSetup()) pc.Press(Key::F10);
  AnswerIfAsked(pc, u"Yes");
  const size_t counted = fault.Counted();
  fault.Never();

  const Bytes now = pc.Nvram.Get(SetupVariableName, SetupVariableGuid);
  EXPECT_EQ(now.size(), sizeof(SetupVariable));
  if (!plan) {
    EXPECT_TRUE(restored && pc.WasReset());
    EXPECT_EQ(pc.StoredSetup().NumLock, 0);
    return counted;
  }
  EXPECT_TRUE(now == old || pc.StoredSetup().NumLock == 0) << "the profile is restored whole or not at all";
  if (restored && pc.WasReset()) EXPECT_EQ(pc.StoredSetup().NumLock, 0);
  ExpectStillAnswers(pc);
  return counted;
}

constexpr size_t Budget = 8;

TEST(FaultSweep, SavingAProfileSurvivesEveryFailure) {
  Sweep("file writes", [](auto plan) { return SaveProfile(Faulty::FileWrites, plan); }, Budget);
  Sweep("allocations", [](auto plan) { return SaveProfile(Faulty::Allocations, plan); }, Budget);
}

TEST(FaultSweep, LoadingAProfileSurvivesEveryFailure) {
  if (!gProfile) SaveProfile(Faulty::FileWrites, {});
  Sweep("allocations", [](auto plan) { return LoadProfile(Faulty::Allocations, plan); }, Budget);
  Sweep("variable writes", [](auto plan) { return LoadProfile(Faulty::VariableWrites, plan); }, Budget);
}

}  // namespace
}  // namespace foyer::test
