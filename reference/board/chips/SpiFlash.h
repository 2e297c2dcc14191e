// The board's two 16 MiB SPI flash chips behind the chipset's SPI controller (registers at 0xFED1F800, the chip
// mapped at 0xFF000000), and the super-I/O chip whose registers choose which chip the controller reaches.
//
// The board boots from chip A when bit 5 of port 0x50C is set, else from chip B; the controller reaches that chip
// unless the super-I/O's device 9 register 0xE5 selects the other one (bit 2 alone: B; bit 1 alone: A).
#pragma once

#include <array>
#include <span>

#include "platform/uefi/Base.h"

namespace foyer::reference {

enum class FlashChip : uint8_t { A, B };

inline constexpr size_t FlashChipSize = 0x1000000;
inline constexpr uint64_t FlashWindow = 0xFF000000;
inline constexpr uint64_t SpiControllerBase = 0xFED1F800;
/// The id that the chips answer: a 16 MiB part of a common family.
inline constexpr std::array<uint8_t, 3> FlashChipJedecId = {0xEF, 0x40, 0x18};

/// The bytes of a chip, which outlive the power. Whoever starts the board defines these: QEMU's launcher, or the host
/// firmware. `FlashChipWritten` is told of every change, for a store that keeps the bytes elsewhere.
std::span<uint8_t> FlashChipMemory(FlashChip chip);
void FlashChipWritten(FlashChip chip, size_t offset, size_t length);
/// Where the board's switch of the boot chip stands, as read at power-on; defined by whoever starts the board.
FlashChip BootSwitchPosition();
/// Whether a chip is worn: the cells of its top block, where every image keeps its identity and version, no longer
/// take a write, and keep what they held. Defined by whoever starts the board, as the chip's bytes are.
bool FlashChipWorn(FlashChip chip);
inline constexpr size_t WornBlockOffset = 0xFFF000;
inline constexpr size_t WornBlockSize = 0x1000;
/// Stores bytes into a chip as its cells take them, and says that they changed.
void StoreInFlashChip(FlashChip chip, size_t offset, std::span<const uint8_t> bytes);

/// Faults that a test can plan; they last until the next power-on.
struct SpiFaults {
  /// Software cycles never end.
  bool Stuck = false;
  /// The chips answer another id, as for a part of unknown capacity.
  std::array<uint8_t, 3> JedecId = FlashChipJedecId;
};
extern SpiFaults gSpiFaults;

/// The chip that the controller and the window reach now.
FlashChip SelectedFlashChip();
/// The chip that the board booted from.
FlashChip BootFlashChip();

/// The interrupt mask of the legacy interrupt controller (port 0x21), which the flash paths change around every write.
/// It is kept here: the emulator's firmware has no keyboard interrupt handler, so its own controller must not unmask
/// IRQ 1.
extern uint8_t gLegacyInterruptMask;

/// The super-I/O's configuration registers, by logical device and register; `gSuperIo[9][0xE5]`.
extern std::array<std::array<uint8_t, 256>, 16> gSuperIo;

EFI_STATUS StartSpiFlash();

}  // namespace foyer::reference
