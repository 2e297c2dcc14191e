// Flashing under failing allocations and variable writes: a flash that fails says so and leaves the chip as it was,
// one that succeeds leaves the new image whole, and a request is carried out once at most.
#include <gmock/gmock.h>

#include "reference/board/chips/Peripherals.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FaultSweep.h"
#include "tools/flashimage/ImageBuilder.h"
#include "update/flash/FlashRequests.h"

namespace foyer::test {
namespace {

Bytes ImageOf(uint8_t minor) {
  return tools::MakeFirmwareImage({.Major = 1, .Minor = minor, .Filler = "image " + std::to_string(minor)});
}

/// A `KlmSBUtility` record that asks for a normal update from this path.
Bytes Request(std::u16string_view path) {
  Bytes record(9, 0);
  for (const char16_t character : path) {
    record.push_back(static_cast<uint8_t>(character));
    record.push_back(static_cast<uint8_t>(character >> 8));
  }
  return record;
}

constexpr std::u16string_view FailureTexts[] = {u"UEFI update failed. The system will not be restarted.",
                                                u"The flash chip could not be read. No backup was made."};

bool ShowsAFailure(const Machine& pc) {
  return std::ranges::any_of(FailureTexts, [&](std::u16string_view text) { return pc.Shows(text); });
}

/// The running image 1.4 on chip A, a backup 1.2 on chip B, and a stick with 1.50.
struct Board {
  Board(Faulty kind, const std::optional<FaultPlan>& plan) : kind(kind), plan(plan) {
    pc.Chipset.FlashChip(0) = running;
    pc.Chipset.FlashChip(1) = backup;
    pc.AddDisk(UsbStick()).Put(u"\\bios\\R5308.ROM", next);
  }

  void Arm() {
    if (plan && armed) {
      plan->ApplyTo(FaultOf(pc, kind));
    } else {
      FaultOf(pc, kind).Never();
    }
  }
  void ArmAtEntry() {
    pc.BeforeEntry([this] { Arm(); });
  }
  size_t Disarm() {
    armed = false;
    const size_t counted = FaultOf(pc, kind).Counted();
    FaultOf(pc, kind).Never();
    return counted;
  }

  void SetRequest(std::u16string_view name, Bytes data) {
    pc.Nvram.Set(name, FlashUpdateVariableGuid, std::move(data));
  }
  Bytes RequestOf(std::u16string_view name) const { return pc.Nvram.Get(name, FlashUpdateVariableGuid); }

  /// Chip A holds the old image or the new one, whole; a success message came with the new one.
  void ExpectChipWhole(const Bytes& chip, const Bytes& before, const Bytes& after, bool succeeded) {
    EXPECT_TRUE(chip == before || chip == after) << "the chip holds a mix";
    if (succeeded) EXPECT_TRUE(chip == after) << "success was shown";
  }

  /// After the faults, the board boots on without asking for another reset from a request that is done.
  void ExpectSettles() {
    for (int boot = 0;
         boot < 3 && (pc.PowerOn().WasReset() || pc.Shows(u"Programming success, press Enter to reboot system"));
         ++boot)
      if (pc.IsIdle()) pc.Press(Key::Enter);
    EXPECT_FALSE(pc.WasReset()) << "the board resets at every power-on";
    EXPECT_TRUE(pc.IsIdle() || pc.HasBooted());
  }

  Machine pc;
  Faulty kind;
  std::optional<FaultPlan> plan;
  bool armed = true;
  const Bytes running = ImageOf(4);
  const Bytes backup = ImageOf(2);
  const Bytes next = ImageOf(50);
};

size_t FlashFromF6(Faulty kind, std::optional<FaultPlan> plan) {
  Board board(kind, plan);
  Machine& pc = board.pc;
  pc.PowerOn();
  board.Arm();
  pc.Press(Key::F6);
  if (pc.Shows(u"\\bios\\R5308.ROM (F1.50)")) pc.Press(Key::Enter);
  AnswerIfAsked(pc, u"Yes");
  const bool succeeded = pc.Shows(u"Programming success, press Enter to reboot system");
  const bool failed = ShowsAFailure(pc);
  const size_t counted = board.Disarm();
  if (!plan) EXPECT_TRUE(succeeded);
  EXPECT_FALSE(succeeded && failed);
  board.ExpectChipWhole(pc.Chipset.FlashChip(0), board.running, board.next, succeeded);
  EXPECT_TRUE(pc.Chipset.FlashChip(1) == board.backup);
  ExpectStillAnswers(pc);
  if (succeeded) {
    pc.Press(Key::Enter);
    EXPECT_TRUE(pc.WasReset());
  }
  board.ExpectSettles();
  return counted;
}

size_t FlashOnRequest(Faulty kind, std::optional<FaultPlan> plan) {
  Board board(kind, plan);
  Machine& pc = board.pc;
  const Bytes request = Request(u"\\bios\\R5308.ROM");
  board.SetRequest(u"KlmSBUtility", request);
  board.ArmAtEntry();
  pc.PowerOn();
  const bool succeeded = pc.Shows(u"Programming success, press Enter to reboot system");
  const size_t counted = board.Disarm();
  if (!plan) EXPECT_TRUE(succeeded);
  board.ExpectChipWhole(pc.Chipset.FlashChip(0), board.running, board.next, succeeded);
  const Bytes left = board.RequestOf(u"KlmSBUtility");
  EXPECT_TRUE(left.empty() || left == request) << "the request is whole or gone";
  ExpectStillAnswers(pc);
  if (pc.IsIdle()) pc.Press(Key::Enter);
  board.ExpectSettles();
  EXPECT_TRUE(board.RequestOf(u"KlmSBUtility").empty());
  return counted;
}

size_t BackUp(Faulty kind, std::optional<FaultPlan> plan) {
  Board board(kind, plan);
  Machine& pc = board.pc;
  board.SetRequest(u"DualBiosStep", {1});
  // The backup runs only while the management engine reports a state, which the board's leaves clear.
  pc.BeforeEntry([] { reference::Peripherals().MeInterfaceStatus = 5 << 16; });
  board.ArmAtEntry();
  pc.PowerOn();
  const bool succeeded = pc.Shows(u"Programming success, press Enter to reboot system");
  const size_t counted = board.Disarm();
  if (!plan) EXPECT_TRUE(succeeded);
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == board.running) << "the backup never touches the boot chip";
  const Bytes& copy = pc.Chipset.FlashChip(1);
  if (!ShowsAFailure(pc)) board.ExpectChipWhole(copy, board.backup, board.running, succeeded);
  const Bytes left = board.RequestOf(u"DualBiosStep");
  EXPECT_TRUE(left.empty() || left == Bytes{1});
  ExpectStillAnswers(pc);
  if (pc.IsIdle()) pc.Press(Key::Enter);
  board.ExpectSettles();
  EXPECT_TRUE(board.RequestOf(u"DualBiosStep").empty());
  return counted;
}

// Each run programs a 16 MiB chip, so CI takes fewer failures here than elsewhere.
constexpr size_t Budget = 4;

TEST(FaultSweep, F6FromAStickSurvivesEveryFailure) {
  Sweep("allocations", [](auto plan) { return FlashFromF6(Faulty::Allocations, plan); }, Budget);
  Sweep("variable writes", [](auto plan) { return FlashFromF6(Faulty::VariableWrites, plan); }, Budget);
}

TEST(FaultSweep, AFlashRequestSurvivesEveryFailure) {
  Sweep("allocations", [](auto plan) { return FlashOnRequest(Faulty::Allocations, plan); }, Budget);
  Sweep("variable writes", [](auto plan) { return FlashOnRequest(Faulty::VariableWrites, plan); }, Budget);
}

TEST(FaultSweep, TheBackupSurvivesEveryFailure) {
  Sweep("allocations", [](auto plan) { return BackUp(Faulty::Allocations, plan); }, Budget);
  Sweep("variable writes", [](auto plan) { return BackUp(Faulty::VariableWrites, plan); }, Budget);
}

}  // namespace
}  // namespace foyer::test
