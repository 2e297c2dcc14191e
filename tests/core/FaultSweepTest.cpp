// Power-on under failing allocations and variable writes: whatever fails, the machine boots, shows setup, or the driver
// ends its entry with an error, and the next power-on works as if nothing had happened.
#include <gmock/gmock.h>

#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FaultSweep.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

bool InSetup() { return gUiApplication != nullptr; }

/// The variables that a power-on writes are there and whole, or not there at all.
void ExpectWellFormed(const Machine& pc) {
  if (const StoredVariable* setup = pc.Nvram.Find(SetupVariableName, SetupVariableGuid))
    EXPECT_EQ(setup->Data.size(), sizeof(SetupVariable));
  const Bytes order = pc.Nvram.Get(u"BootOrder");
  ASSERT_EQ(order.size() % 2, 0u);
  for (size_t at = 0; at < order.size(); at += 2) {
    char name[9];
    std::snprintf(name, sizeof(name), "Boot%04X", Unpack<uint16_t>(order, at));
    EXPECT_TRUE(pc.Nvram.Has(std::u16string(name, name + 8))) << name << " is in the boot order";
  }
}

/// A machine whose only option is a stick with a loader on it.
struct StickMachine {
  explicit StickMachine(Faulty kind, const std::optional<FaultPlan>& plan, std::optional<uint16_t> timeout) {
    pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("installer"));
    if (timeout) pc.Nvram.Set(u"Timeout", EFI_GLOBAL_VARIABLE, Pack(*timeout));
    // Faults start with the driver, on the first power-on only: the board's own drivers are not on trial here.
    pc.BeforeEntry([this, kind, plan] {
      Fault& fault = FaultOf(pc, kind);
      if (plan && armed) {
        plan->ApplyTo(fault);
      } else {
        fault.Never();
      }
    });
  }

  /// What the story counted, and a power-on without faults, which must reach `then`.
  size_t Finish(Faulty kind, const std::function<void(Machine&)>& then) {
    const size_t counted = FaultOf(pc, kind).Counted();
    FaultOf(pc, kind).Never();
    ExpectWellFormed(pc);
    armed = false;
    then(pc);
    return counted;
  }

  Machine pc;
  bool armed = true;
};

void ExpectBoots(Machine& pc) {
  pc.Images.Launches.clear();
  pc.PowerOn().Wait(5);
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_THAT(pc.Images.LaunchedNames(), testing::ElementsAre("installer"));
}

size_t BootAtOnce(Faulty kind, std::optional<FaultPlan> plan) {
  StickMachine machine(kind, plan, 0);
  Machine& pc = machine.pc;
  pc.PowerOn().Wait(5);
  if (!plan) EXPECT_TRUE(pc.HasBooted());
  ExpectStillAnswers(pc);
  return machine.Finish(kind, ExpectBoots);
}

size_t KeyToSetup(Faulty kind, std::optional<FaultPlan> plan) {
  StickMachine machine(kind, plan, {});
  Machine& pc = machine.pc;
  pc.PowerOn();
  if (pc.IsIdle()) pc.Press(Key::Delete);
  if (!plan) EXPECT_TRUE(InSetup());
  ExpectStillAnswers(pc);
  return machine.Finish(kind, [](Machine& again) {
    again.PowerOn().Press(Key::Delete);
    EXPECT_TRUE(InSetup());
  });
}

TEST(FaultSweep, ABootWithoutATimeoutSurvivesEveryFailure) {
  Sweep("allocations", [](auto plan) { return BootAtOnce(Faulty::Allocations, plan); });
  Sweep("variable writes", [](auto plan) { return BootAtOnce(Faulty::VariableWrites, plan); });
}

TEST(FaultSweep, AKeyAtPowerOnSurvivesEveryFailure) {
  Sweep("allocations", [](auto plan) { return KeyToSetup(Faulty::Allocations, plan); });
  Sweep("variable writes", [](auto plan) { return KeyToSetup(Faulty::VariableWrites, plan); });
}

}  // namespace
}  // namespace foyer::test
