/*
 * Answers the configuration registers that lead software to the router's bus, and the mailbox
 * through which its security level is read and set. A command is carried out within the write that
 * sends it, and its reply waits in the status register until the next command word. Power is
 * checked at each access: while the router is off, its registers read as all ones and commands are
 * swallowed without effect.
 */
#include "reference/board/chips/Thunderbolt.h"

#include "reference/board/chips/Gpio.h"

namespace foyer::reference {
namespace {

constexpr uint64_t RootPortSecondaryBus = PciExpressAddress(0, 1, 0, 0x19);
constexpr uint64_t StrapRegister = PciExpressAddress(0, 5, 0, 0x108);
/// No lanes of the second root port are in use, so the router hangs from the first.
constexpr uint64_t LaneRegister = PciExpressAddress(0, 0x1E, 3, 0x8C);
constexpr uint64_t RouterBase = PciExpressAddress(ThunderboltRouterBus, 0, 0, 0);
constexpr uint64_t RouterSpaceSize = 0x1000;
constexpr uint32_t RouterClassAndRevision = 0x08800006;

constexpr uint16_t StatusRegister = 0x548;
constexpr uint16_t CommandRegister = 0x54C;
constexpr uint8_t ReadLevel = 9;
constexpr uint8_t WriteLevel = 8;

constinit ThunderboltRouterState gRouter;

/// The router's mailbox, and the registers that lead to its bus.
class ThunderboltChip final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Memory) return false;
    if (address == RootPortSecondaryBus && width == 1) {
      value = ThunderboltRouterBus;
      return true;
    }
    if ((address == StrapRegister || address == LaneRegister) && width == 4) {
      value = 0;
      return true;
    }
    if (address < RouterBase || address >= RouterBase + RouterSpaceSize) return false;
    // The whole 4 KiB of the router's configuration space is claimed even without power, so a
    // probe sees all ones, as for an absent device.
    value = Powered() ? RouterRegister(static_cast<uint16_t>(address - RouterBase)) : 0xFFFFFFFF;
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t, uint32_t value) override {
    if (space != AddressSpace::Memory || address != RouterBase + CommandRegister) return false;
    if (Powered()) Command(value);
    return true;
  }

 private:
  static bool Powered() { return gRouter.AlwaysPowered || gGpio.ThunderboltPowerForced(); }

  uint32_t RouterRegister(uint16_t offset) const {
    if (offset == 0x08) return RouterClassAndRevision;
    if (offset == StatusRegister) return status_;
    return 0;
  }

  void Command(uint32_t word) {
    // A word with bit 0 clear ends the exchange and takes the done bit away, so software can tell
    // the next reply from the last.
    if ((word & 1) == 0) {
      status_ = 0;
      return;
    }
    // Bits 1-7 name the command and bits 8-15 carry its data. Word 0x211 sets level 2; word 0x13
    // asks for the level, and the answer at level 1 is 0x101.
    const auto command = static_cast<uint8_t>((word >> 1) & 0x7F);
    const auto data = static_cast<uint8_t>(word >> 8);
    if (command == WriteLevel) gRouter.SecurityLevel = data;
    const uint32_t level = command == ReadLevel ? uint32_t{gRouter.SecurityLevel} << 8 : 0;
    // A stuck router still carries out a level change, but its reply lacks the done bit.
    status_ = gRouter.Stuck ? 0 : level | 1;
  }

  uint32_t status_ = 0;
};

constinit ThunderboltChip gThunderbolt;

}  // namespace

ThunderboltRouterState& ThunderboltRouter() { return gRouter; }

EFI_STATUS StartThunderboltChips() { return AttachChip(gThunderbolt); }

}  // namespace foyer::reference
