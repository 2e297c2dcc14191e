/*
 * Checks how setup's Thunderbolt hooks bring the router to the security level chosen in setup, and
 * when leaving setup needs a reset. A board fixture stores the settings before the driver starts,
 * and a probe on the chip bus records the writes that the hooks make. The tests set the router
 * model's state directly, then compare the recorded sequence, the model's level or the machine's
 * reset.
 */
#include <gmock/gmock.h>

#include "board/thunderbolt/Thunderbolt.h"
#include "reference/board/chips/Thunderbolt.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using reference::PciExpressAddress;
using reference::ThunderboltRouter;
using reference::ThunderboltRouterBus;
using testing::ElementsAre;
using testing::IsEmpty;

// The mailbox register in the router's configuration space, reached through memory-mapped PCI
// Express access.
constexpr uint64_t Command = PciExpressAddress(ThunderboltRouterBus, 0, 0, 0x54C);

/// Sees every write on the chip bus before the chip models do, and lets them have it.
class BusProbe final : public reference::Chip {
 public:
  // Recording lasts as long as the object does. Create it after the board has started, or the
  // start's own writes join the list.
  explicit BusProbe() { EXPECT_EQ(reference::AttachChip(*this), EFI_SUCCESS); }
  ~BusProbe() { reference::DetachChip(*this); }
  BusProbe(const BusProbe&) = delete;
  BusProbe& operator=(const BusProbe&) = delete;

  bool Read(AddressSpace, uint64_t, size_t, uint32_t&) override { return false; }
  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    Writes.push_back({space, address, width, value});
    // False means not handled, so the write goes on to the router model, which still has to react.
    return false;
  }
  std::vector<BusWrite> Writes;
};

BusWrite Port(uint16_t port, uint8_t value) { return {AddressSpace::Port, port, 1, value}; }
// Mailbox commands are single 32-bit writes, port writes single bytes; the width is part of the
// comparison.
BusWrite Mailbox(uint32_t value) { return {AddressSpace::Memory, Command, 4, value}; }

/// A machine that has entered setup's hooks with these Thunderbolt settings.
struct ThunderboltBoard {
  // The settings must be stored before StartDriver, so that the driver already finds them.
  explicit ThunderboltBoard(uint8_t level, uint8_t support = 1) {
    pc.StartBoard();
    SetupVariable setup = {};
    setup.ThunderboltSupport = support;
    setup.ThunderboltSecurityLevel = level;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    pc.StartDriver();
  }
  // Starts from what is stored, so the edit is the only difference from the settings at entry.
  void Change(auto edit) {
    SetupVariable setup = pc.StoredSetup();
    edit(setup);
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  }
  Machine pc;
};

// Setup's level is one above the router's, so 3 becomes 2. A command word has bit 0 set, the
// command from bit 1 and the level from bit 8: 2 << 8 | 8 << 1 | 1 is 0x211. Each command is
// followed by a zero that clears the mailbox. Port 0x50F gets 0x10 before the exchange and 0x00
// after it.
TEST(Thunderbolt, SetupEntryPowersTheRouterAndSendsTheWantedLevel) {
  ThunderboltBoard board(3);
  ThunderboltRouter().SecurityLevel = 0;
  BusProbe probe;
  ThunderboltStatusHook();
  EXPECT_EQ(ThunderboltRouter().SecurityLevel, 2);
  EXPECT_THAT(probe.Writes, ElementsAre(Port(0x503, 0x10), Port(0x507, 0x00), Port(0x50F, 0x10), Mailbox(9 << 1 | 1),
                                        Mailbox(0), Port(0x80, 0), Port(0x80, 3 - 0x41 + 256),
                                        Mailbox(2 << 8 | 8 << 1 | 1), Mailbox(0), Port(0x80, 0x5D), Port(0x50F, 0x00)));
}

TEST(Thunderbolt, NothingTouchesTheRouterWhenItIsOffOrNeedsNothing) {
  {
    // Support is off here, with the same level that causes traffic above. The inner scope ends
    // this machine before the next one is built.
    ThunderboltBoard board(3, 0);
    BusProbe probe;
    ThunderboltStatusHook();
    ThunderboltChangeResetHook();
    EXPECT_THAT(probe.Writes, IsEmpty());
    EXPECT_FALSE(board.pc.WasReset());
  }
  ThunderboltBoard board(3);
  // With this status stored, the entry hook leaves the router alone although support is on.
  board.pc.Nvram.Set(TbtHostRouterStatusName, TbtHostRouterStatusGuid, {1, 0});
  BusProbe probe;
  ThunderboltStatusHook();
  EXPECT_THAT(probe.Writes, IsEmpty());
}

TEST(Thunderbolt, AStuckMailboxOrALevelOfZeroSetsNothing) {
  ThunderboltBoard board(3);
  ThunderboltRouter() = {.SecurityLevel = 0, .AlwaysPowered = true, .Stuck = true};
  EXPECT_EQ(TbtSyncSecurityLevel(3, 0), TbtSyncResult::Failed);
  // Released so that the next failure is due to the level of zero and not to the mailbox.
  ThunderboltRouter().Stuck = false;
  // Attached after the stuck attempt, whose writes are not of interest here.
  BusProbe probe;
  EXPECT_EQ(TbtSyncSecurityLevel(0, 0), TbtSyncResult::Failed);
  TbtSetSecurityLevel(0, 0);
  EXPECT_THAT(probe.Writes, IsEmpty());
  EXPECT_EQ(ThunderboltRouter().SecurityLevel, 0);
}

TEST(Thunderbolt, ExitResetsColdOnlyWhenTheRouterOrItsPortChanged) {
  ThunderboltBoard board(2);
  // Router level 1 is what setup's level 2 asks for, so neither hook has anything to change.
  ThunderboltRouter() = {.SecurityLevel = 1, .AlwaysPowered = true};
  ThunderboltStatusHook();
  ThunderboltChangeResetHook();
  EXPECT_FALSE(board.pc.WasReset());

  // A port setting alone is enough for the cold reset; the router's level stays at 1.
  board.Change([](SetupVariable& setup) { setup.ThunderboltWake = 1; });
  board.pc.Run([] { ThunderboltChangeResetHook(); });
  EXPECT_TRUE(board.pc.WasReset());
  EXPECT_EQ(board.pc.ResetType(), EfiResetCold);
  EXPECT_EQ(ThunderboltRouter().SecurityLevel, 1);
}

}  // namespace
}  // namespace foyer::test
