// Register-level models of the reference board's smaller chips: the processor's SMBus controllers with the DIMMs'
// SPD EEPROMs, the HD Audio controller's codec, the two LAN controllers, the super-I/O chip and the management engine's
// status register.
#pragma once

#include <array>

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// One DDR4 module's EEPROM: two pages of 256 bytes.
using SpdImage = std::array<uint8_t, 512>;

/// By controller (0 for channels A and B, 1 for C and D) and device select 0-7; a null slot holds no module.
struct MemoryModules {
  std::array<std::array<const SpdImage*, 8>, 2> Slots = {};
};

struct PeripheralState {
  MemoryModules Memory;
  /// Pin nodes 0x14-0x1B of the codec whose jack holds a plug.
  uint32_t PluggedPins = 0;
  /// The first controller's link: 0 down, else 10, 100 or 1000 Mbit/s.
  uint16_t Lan1Speed = 0;
  uint16_t Lan2Speed = 0;
  /// Logical devices of the super-I/O that are switched on, by the bits of the status variable.
  uint16_t SuperIoDevices = 0;
  /// The management-engine interface's status register (0:22.0, register 0x40). Bits 16-19 give its state, which
  /// is clear on this board: its firmware may be programmed in place.
  uint32_t MeInterfaceStatus = 0;
};

PeripheralState& Peripherals();

/// The board's own modules: a kit with an XMP 2.0 record in A1 and C1, and another make in B1.
const SpdImage& XmpModule();
const SpdImage& PlainModule();

EFI_STATUS StartPeripheralChips();
/// Tells the other drivers which super-I/O devices are on, as the super-I/O's driver does.
EFI_STATUS PublishSuperIoStatus();

}  // namespace foyer::reference
