// The power switch of two of the board's SATA ports, driven by GPIO10 of the super-I/O chip, and the port-disable bits
// of the chipset's SATA controller at 00:1F.2.
#pragma once

#include "reference/board/chips/ChipBus.h"

namespace foyer::reference {

struct SataPowerState {
  /// GPIO10, in logical device 8: bit 0 of register 0xF0 (set: input, as at power-on) and of 0xF1 (its level).
  uint8_t Direction = 0x01;
  uint8_t Level = 0x01;
  /// Register 0x91 of the controller; bits 0-5 take its ports out of service. At power-on the chipset sets those that
  /// the settings switch off, unless a detection pass of the power switch is due.
  uint8_t PortsDisabled = 0;
  /// How often the switch went from on to off.
  unsigned SwitchedOff = 0;
};

/// The AHCI ports of 00:1F.2 that the switch feeds: SATA3_1 and SATA3_2.
inline constexpr uint8_t SwitchedSataPorts = 0b0110;

/// What the chips hold now; a test may change it.
SataPowerState& SataPower();
/// Whether a disk on AHCI port `port` of 00:1F.2 is seen: the port is in service, and has power (the switch feeds its
/// ports while GPIO10 is high).
bool SataPortSeesDisk(uint8_t port);

EFI_STATUS StartSataPowerChips();

}  // namespace foyer::reference
