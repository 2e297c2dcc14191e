// What lies beneath the reference board's chip models: memory, the ACPI timer, the reset port, and all ones elsewhere.
#pragma once

#include <array>
#include <map>

#include "reference/board/chips/ChipBus.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

using reference::AddressSpace;

struct BusWrite {
  AddressSpace Space;
  uint64_t Address;
  size_t Width;
  uint32_t Value;
  bool operator==(const BusWrite&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BusWrite& write);

class Chipset {
 public:
  /// Every write since power-on that no chip model took.
  std::vector<BusWrite> Writes;
  /// What the 24-bit ACPI timer shows at power-on.
  uint32_t TimerStart = 0;
  /// The board's two SPI flash chips, A and B, which keep their bytes without power. Erased until first used.
  Bytes& FlashChip(size_t index);
  /// The chip, A or B, that the board's switch says it boots from.
  size_t BootChip = 0;
  /// Chips whose cells at `reference::WornBlockOffset` no longer take a write.
  std::array<bool, 2> WornChips = {};

  /// Puts plain registers at an address, which have these contents at every power-on and keep what is written to them.
  /// The first MiB of memory and the LPC bridge's configuration space are there without it.
  void Provide(AddressSpace space, uint64_t address, const Bytes& contents);

  uint32_t Read(AddressSpace space, uint64_t address, size_t width);
  void Write(AddressSpace space, uint64_t address, size_t width, uint32_t value);

  // For the other parts of the firmware.
  void PowerOn();

 private:
  using Registers = std::map<std::pair<AddressSpace, uint64_t>, uint8_t>;

  uint8_t* Locate(AddressSpace space, uint64_t address);
  uint32_t ReadTimer();

  std::array<Bytes, 2> flashChips_;
  Registers provided_;
  Registers registers_;
  uint64_t timerReadsInARow_ = 0;
};

}  // namespace foyer::test
