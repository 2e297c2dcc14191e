/*
 * Models the hardware that the reference board's chip code reaches through ReadMachine,
 * WriteMachine and the flash functions at the end. Accesses go to byte-wide registers in a map, to
 * low memory made on demand, or to mapped pool memory, and each read advances virtual time. Timer
 * reads and the reset port are handled specially, the latter by ending the run. Registers return
 * to their provided contents at power-on, while flash contents stay.
 */
#include "tests/firmware/devices/Chipset.h"

#include <ostream>

#include "platform/Hardware.h"
#include "reference/board/chips/SpiFlash.h"
#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Pool.h"
#include "tests/firmware/kernel/Runner.h"

namespace foyer::test {
namespace {

constexpr uint64_t LowMemorySize = 1 << 20;
constexpr uint64_t ConfigurationSpaceSize = 256;
constexpr uint16_t TimerOffset = 8;
constexpr uint64_t TimerHertz = 3'579'545;
// The timer wraps after 2^24 ticks, about 4.7 virtual seconds.
constexpr uint32_t TimerMask = 0xFFFFFF;
constexpr uint16_t ResetPort = 0xCF9;
// This bit triggers the reset and the next one picks its kind: 0x06 resets warm, 0x0E cold, and
// 0x02 does nothing.
constexpr uint32_t ResetProcessor = 0x04;
constexpr uint32_t ResetWithPowerCycle = 0x08;

}  // namespace

std::ostream& operator<<(std::ostream& out, const BusWrite& write) {
  return out << (write.Space == AddressSpace::Port ? "port 0x" : "memory 0x") << std::hex << write.Address << " := 0x"
             << write.Value << std::dec << " (" << write.Width << " bytes)";
}

void Chipset::PowerOn() {
  Writes.clear();
  // Drops earlier writes along with the memory bytes that Locate created.
  registers_ = provided_;
  timerReadsInARow_ = 0;
}

Bytes& Chipset::FlashChip(size_t index) {
  Bytes& chip = flashChips_.at(index);
  // An empty vector marks a chip not used yet; erased flash reads as 0xFF.
  if (chip.empty()) chip.assign(reference::FlashChipSize, 0xFF);
  return chip;
}

void Chipset::Provide(AddressSpace space, uint64_t address, const Bytes& contents) {
  for (const uint8_t byte : contents) {
    const std::pair place(space, address++);
    // Stored in both maps, so the contents hold at once and again after each power-on.
    provided_[place] = registers_[place] = byte;
  }
}

// Finds the byte behind an address, or null where nothing answers. Registers take precedence, even
// over pool memory.
uint8_t* Chipset::Locate(AddressSpace space, uint64_t address) {
  if (const auto found = registers_.find({space, address}); found != registers_.end()) return &found->second;
  if (space != AddressSpace::Memory) return nullptr;
  // The subtraction is unsigned, so an address below the bridge wraps to a huge value and one
  // comparison checks both ends. Even a read creates the byte, as zero.
  if (address < LowMemorySize || address - hardware::LpcBridge.Address(0) < ConfigurationSpaceSize)
    return &registers_[{space, address}];
  return The<Pool>().IsMapped(address, 1) ? reinterpret_cast<uint8_t*>(address) : nullptr;
}

uint32_t Chipset::ReadTimer() {
  // Each read in a row takes longer than the last, so that a short delay is exact and a long one is cheap.
  The<Events>().Pass(std::min(++timerReadsInARow_ * Microsecond, Millisecond));
  // Multiplying before dividing keeps fractions of a second: from a start of 0, half a second
  // shows 1789772.
  return (TimerStart + The<Events>().Now() * TimerHertz / Second) & TimerMask;
}

uint32_t Chipset::Read(AddressSpace space, uint64_t address, size_t width) {
  if (space == AddressSpace::Port && address == uint64_t{gBoardSettings.AcpiIoBase} + TimerOffset) return ReadTimer();
  timerReadsInARow_ = 0;
  The<Events>().Pass(Microsecond);
  uint32_t value = 0;
  // Goes from the highest byte down, as memory is little-endian: bytes 34 12 read as 0x1234. A
  // missing byte counts as 0xFF.
  for (size_t i = width; i-- > 0;) {
    const uint8_t* byte = Locate(space, address + i);
    value = value << 8 | (byte != nullptr ? *byte : 0xFF);
  }
  return value;
}

void Chipset::Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) {
  timerReadsInARow_ = 0;
  // Logged before anything else, so that a write that resets the machine, or hits nothing, is on
  // record too.
  Writes.push_back({space, address, width, value});
  if (space == AddressSpace::Port && address == ResetPort && value & ResetProcessor) {
    The<Runner>().ResetType = value & ResetWithPowerCycle ? EfiResetCold : EfiResetWarm;
    The<Runner>().End(RunState::Reset);
  }
  for (size_t i = 0; i < width; ++i) {
    if (uint8_t* byte = Locate(space, address + i)) *byte = static_cast<uint8_t>(value >> 8 * i);
  }
}

}  // namespace foyer::test

namespace foyer::reference {

uint32_t ReadMachine(AddressSpace space, uint64_t address, size_t width) {
  return test::The<test::Chipset>().Read(space, address, width);
}

void WriteMachine(AddressSpace space, uint64_t address, size_t width, uint32_t value) {
  test::The<test::Chipset>().Write(space, address, width, value);
}

void HaltMachine() { test::The<test::Runner>().End(test::RunState::Halted); }

std::span<uint8_t> FlashChipMemory(FlashChip chip) {
  return test::The<test::Chipset>().FlashChip(static_cast<size_t>(chip));
}

// Nothing to do: FlashChipMemory hands out the chip's own storage, so written bytes are already
// kept.
void FlashChipWritten(FlashChip, size_t, size_t) {}

FlashChip BootSwitchPosition() { return static_cast<FlashChip>(test::The<test::Chipset>().BootChip); }

bool FlashChipWorn(FlashChip chip) { return test::The<test::Chipset>().WornChips.at(static_cast<size_t>(chip)); }

}  // namespace foyer::reference
