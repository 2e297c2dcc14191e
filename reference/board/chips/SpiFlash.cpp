/*
 * Models the SPI controller's register block and flash window, the super-I/O's configuration ports
 * and the legacy interrupt mask as chips on the board's bus. Software fills in the address, opcode
 * and data registers, then writes the control word at 0x91; the cycle runs to its end inside that
 * write and leaves its result in the same register array. Each flash access asks SelectedFlashChip
 * anew, so a write to the super-I/O's selection register redirects the controller and the window
 * at once. Program, erase and StoreInFlashChip change cells through StoreCells, which handles wear
 * and the change notice.
 */
#include "reference/board/chips/SpiFlash.h"

#include <algorithm>
#include <utility>

#include "core/lib/Result.h"
#include "reference/board/chips/ChipBus.h"
#include "reference/board/chips/Gpio.h"

namespace foyer::reference {
namespace {

constexpr uint16_t BootChipPort = 0x50C;
constexpr uint8_t BootChipIsA = 0x20;
constexpr uint64_t RegisterBytes = 0x3420;
// The data registers fill offsets 0x10-0x4F. Their 64 bytes match the longest transfer that the
// six-bit count of a control word can name.
constexpr size_t DataRegister = 0x10;
constexpr size_t DataBytes = 64;
constexpr uint16_t SuperIoIndex = 0x2E;
constexpr uint16_t SuperIoData = 0x2F;
constexpr uint32_t DescriptorSignature = 0x0FF0A55A;
constexpr uint16_t InterruptMaskPort = 0x21;

namespace Opcode {
constexpr uint8_t Program = 0x02;
constexpr uint8_t Read = 0x03;
constexpr uint8_t WriteDisable = 0x04;
constexpr uint8_t ReadStatus = 0x05;
constexpr uint8_t WriteEnable = 0x06;
constexpr uint8_t EraseSector = 0x20;
constexpr uint8_t EraseBlock = 0xD8;
constexpr uint8_t ReadId = 0x9F;
}  // namespace Opcode

/// Each cell of a worn block keeps what it held.
template <typename ByteAt>
void StoreCells(FlashChip chip, size_t offset, size_t length, ByteAt byteAt) {
  const std::span<uint8_t> memory = FlashChipMemory(chip);
  const bool worn = FlashChipWorn(chip);
  for (size_t i = 0; i < length && offset + i < memory.size(); ++i) {
    const size_t at = offset + i;
    // The worn range is 0xFFF000-0xFFFFFF; cells below it still take the write, even when one
    // request spans both.
    if (!worn || at < WornBlockOffset || at >= WornBlockOffset + WornBlockSize) memory[at] = byteAt(i);
  }
  // The notice names the range as requested, including worn cells that kept their value and any
  // part beyond the end of the chip.
  FlashChipWritten(chip, offset, length);
}

// Starts at the highest byte, so bytes 5A A5 F0 0F give 0x0FF0A55A. Positions past the end read as
// 0xFF, like erased flash, which also covers a chip whose memory is empty.
uint32_t LoadLittle(std::span<const uint8_t> bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | (at + i < bytes.size() ? bytes[at + i] : 0xFF);
  return value;
}

// Bytes that would fall past the end are dropped.
void StoreLittle(std::span<uint8_t> bytes, size_t at, size_t width, uint32_t value) {
  for (size_t i = 0; i < width && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class SpiController final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Memory) return false;
    if (address >= FlashWindow && address + width <= FlashWindow + FlashChipSize) {
      // The window maps the selected chip from its first byte: address 0xFFFFF000 reads offset
      // 0xFFF000. Write has no case for the window, so cells change through cycles alone.
      value = LoadLittle(FlashChipMemory(SelectedFlashChip()), address - FlashWindow, width);
      return true;
    }
    if (address < SpiControllerBase || address + width > SpiControllerBase + RegisterBytes) return false;
    const uint64_t offset = address - SpiControllerBase;
    // A four-byte read of 0xB4 is worked out from the index last written to 0xB0; what was stored
    // at 0xB4 itself plays no part.
    value = offset == 0xB4 && width == 4 ? DescriptorData() : LoadLittle(registers_, offset, width);
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    if (space != AddressSpace::Memory || address < SpiControllerBase ||
        address + width > SpiControllerBase + RegisterBytes) {
      return false;
    }
    const uint64_t offset = address - SpiControllerBase;
    if (offset == 0x90 && width == 1) {
      // Status bits are cleared by writing ones to them: with 0x04 held, writing 0x04 leaves 0,
      // while writing 0 changes nothing. A plain store would set the done bit that software means
      // to acknowledge. This holds for byte writes; wider ones are stored as they come.
      registers_[0x90] &= static_cast<uint8_t>(~(value & 0x1C));
    } else if (offset == 0x04 && width == 1) {
      registers_[0x04] &= static_cast<uint8_t>(~(value & 0x07));
    } else {
      StoreLittle(registers_, offset, width, value);
    }
    // The value is already stored when the cycle starts. Bit 1 is the go bit, and the write has to
    // begin at 0x91 and cover both bytes of the control word, so address, opcodes and data must be
    // in place before it.
    if (offset == 0x91 && width >= 2 && (value & 2) != 0) RunCycle(static_cast<uint16_t>(value));
    return true;
  }

 private:
  uint32_t Register32(size_t offset) const { return LoadLittle(registers_, offset, 4); }

  /// The flash descriptor of the chip, read through its index: the signature at index 0, the regions at 0x2000.
  uint32_t DescriptorData() const {
    const std::span<const uint8_t> chip = FlashChipMemory(SelectedFlashChip());
    if (LoadLittle(chip, 0x10, 4) != DescriptorSignature) return 0xFFFFFFFF;
    const uint32_t index = Register32(0xB0);
    if (index == 0) return DescriptorSignature;
    // Bits 16-23 of the word at 0x14 hold the region table's offset in units of 16 bytes: 0x04
    // there puts the table at 0x40, and index 0x2004 then reads the chip at 0x44.
    const uint32_t regionBase = ((LoadLittle(chip, 0x14, 4) >> 16) & 0xFF) << 4;
    if ((index & 0xF000) == 0x2000) return LoadLittle(chip, regionBase + (index & 0xFFF), 4);
    return 0xFFFFFFFF;
  }

  void RunCycle(uint16_t control) {
    if (gSpiFaults.Stuck) {
      // A stuck cycle stays in progress (bit 0 set, done bit 2 clear) and its opcode is not
      // carried out.
      registers_[0x90] = (registers_[0x90] | 1) & ~4;
      return;
    }
    // Bits 4-6 pick one of eight opcodes at 0x98, and bits 8-13 hold the byte count less one,
    // which counts if bit 14 is set. Control word 0x4716 runs the opcode at 0x99 with eight bytes,
    // after the prefix at 0x94.
    const size_t entry = (control >> 4) & 7;
    const uint8_t opcode = registers_[0x98 + entry];
    const size_t count = (control & 0x4000) != 0 ? ((control >> 8) & 0x3F) + 1u : 0u;
    // The prefix must run before the main opcode: a write enable sent this way sets the latch that
    // a program or erase then uses up.
    if ((control & 4) != 0) Execute(registers_[0x94 + ((control >> 3) & 1)], 0);
    Execute(opcode, count);
    registers_[0x90] = (registers_[0x90] & ~1) | 4;
  }

  void Execute(uint8_t opcode, size_t count) {
    const FlashChip chip = SelectedFlashChip();
    const std::span<uint8_t> memory = FlashChipMemory(chip);
    // A chip without its full 16 MiB of memory ignores the command, which keeps the indexing below
    // in bounds; RunCycle still reports the cycle as done.
    if (memory.size() != FlashChipSize) return;
    const size_t address = Register32(0x08) % FlashChipSize;
    // This is a view of the registers, not a copy: reads leave their bytes where software fetches
    // them, and a program takes its bytes from the same place.
    const std::span<uint8_t> data(registers_.data() + DataRegister, DataBytes);
    switch (opcode) {
      case Opcode::ReadId: std::ranges::copy(gSpiFaults.JedecId, data.begin()); break;
      // Bit 1 reports the write-enable latch. The busy bit stays clear, since a cycle has ended
      // before software can look.
      case Opcode::ReadStatus: data[0] = writeEnabled_ ? 2 : 0; break;
      case Opcode::WriteEnable: writeEnabled_ = true; break;
      case Opcode::WriteDisable: writeEnabled_ = false; break;
      case Opcode::Read:
        for (size_t i = 0; i < count; ++i) data[i] = memory[(address + i) % FlashChipSize];
        break;
      case Opcode::Program: {
        // Uses up the latch whether or not a cell changes, so each program or erase needs a write
        // enable of its own. Without one the command does nothing.
        if (!std::exchange(writeEnabled_, false)) break;
        // A page program wraps within its 256-byte page, and can only clear bits.
        const size_t page = address & ~size_t{0xFF};
        StoreCells(chip, page, 0x100, [&](size_t i) {
          // Distance from the start address, modulo the page. With address 0x1FE and four bytes,
          // cells 0x1FE and 0x1FF take data 0 and 1, and cells 0x100 and 0x101 take data 2 and 3;
          // the other cells are stored back unchanged.
          const size_t fromStart = (i - (address & 0xFF)) & 0xFF;
          return fromStart < count ? static_cast<uint8_t>(memory[page + i] & data[fromStart]) : memory[page + i];
        });
        break;
      }
      case Opcode::EraseSector:
      case Opcode::EraseBlock: {
        if (!std::exchange(writeEnabled_, false)) break;
        const size_t size = opcode == Opcode::EraseSector ? 0x1000 : 0x10000;
        // Rounds down to the unit's start, which needs a power of two: address 0x12345 erases from
        // 0x12000 as a sector and from 0x10000 as a block.
        const size_t start = address & ~(size - 1);
        StoreCells(chip, start, size, [](size_t) { return uint8_t{0xFF}; });
        break;
      }
      default: break;
    }
  }

  std::array<uint8_t, RegisterBytes> registers_ = {};
  // One latch serves whichever chip is selected.
  bool writeEnabled_ = false;
};

/// Each access enters the configuration mode with 0x87 twice, names a register, moves the data, and leaves with 0xAA.
class SuperIo final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Port || width != 1 || (address != SuperIoIndex && address != SuperIoData)) return false;
    value = address == SuperIoData && entered_ ? Selected() : 0xFF;
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    if (space != AddressSpace::Port || width != 1 || (address != SuperIoIndex && address != SuperIoData)) return false;
    const auto byte = static_cast<uint8_t>(value);
    if (address == SuperIoIndex) {
      // The first 0x87 is counted and the second opens the configuration mode. Since 0x87 and 0xAA
      // are taken as keys, neither can be chosen as a register index.
      if (byte == 0x87) {
        entered_ = keys_ == 1;
        keys_ = entered_ ? 0 : 1;
      } else if (byte == 0xAA) {
        entered_ = false;
        keys_ = 0;
      } else if (entered_) {
        index_ = byte;
      }
    } else if (entered_) {
      if (index_ == 0x07) {
        // The mask keeps the number within the 16 rows of gSuperIo.
        device_ = byte & 0x0F;
      } else {
        gSuperIo[device_][index_] = byte;
      }
    }
    return true;
  }

 private:
  // Register 0x07 is common to all logical devices, so it is answered from device_ and not from a
  // device's own row.
  uint8_t Selected() const { return index_ == 0x07 ? device_ : gSuperIo[device_][index_]; }

  bool entered_ = false;
  int keys_ = 0;
  uint8_t index_ = 0;
  uint8_t device_ = 0;
};

class InterruptMask final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Port || address != InterruptMaskPort || width != 1) return false;
    value = gLegacyInterruptMask;
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    if (space != AddressSpace::Port || address != InterruptMaskPort || width != 1) return false;
    gLegacyInterruptMask = static_cast<uint8_t>(value);
    return true;
  }
};

constinit SpiController gController;
constinit InterruptMask gInterruptMask;
constinit SuperIo gSuperIoChip;

}  // namespace

constinit SpiFaults gSpiFaults;
// All eight interrupt lines start masked.
constinit uint8_t gLegacyInterruptMask = 0xFF;
constinit std::array<std::array<uint8_t, 256>, 16> gSuperIo = {};

// Unlike a program cycle, this replaces cells outright: it needs no erase and no write enable, and
// can set bits as well as clear them. Wear still applies.
void StoreInFlashChip(FlashChip chip, size_t offset, std::span<const uint8_t> bytes) {
  StoreCells(chip, offset, bytes.size(), [bytes](size_t i) { return bytes[i]; });
}

FlashChip BootFlashChip() {
  return (gGpio.Bytes[BootChipPort - GpioPorts::FirstPort] & BootChipIsA) != 0 ? FlashChip::A : FlashChip::B;
}

FlashChip SelectedFlashChip() {
  // One bit alone picks a chip; with both set (0x06) or neither, the boot chip answers.
  switch (gSuperIo[9][0xE5] & 0x06) {
    case 0x04: return FlashChip::B;
    case 0x02: return FlashChip::A;
    default: return BootFlashChip();
  }
}

EFI_STATUS StartSpiFlash() {
  // The switch position goes into the port's bit before the controller is attached, because
  // BootFlashChip reads the boot chip from there. The other bits of the byte are kept.
  uint8_t& bootChip = gGpio.Bytes[BootChipPort - GpioPorts::FirstPort];
  bootChip =
      static_cast<uint8_t>(BootSwitchPosition() == FlashChip::A ? bootChip | BootChipIsA : bootChip & ~BootChipIsA);
  TRY(AttachChip(gSuperIoChip));
  TRY(AttachChip(gInterruptMask));
  return AttachChip(gController);
}

}  // namespace foyer::reference
