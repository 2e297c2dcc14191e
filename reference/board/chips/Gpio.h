// The board's general-purpose I/O block at ports 0x500-0x57F: output latches that keep what is written, and input
// levels that a test may set. Bit 8 of the register at 0x538 is the jumper that lets more than two graphics cards run
// (open at power-on); bit 4 of port 0x50F forces the Thunderbolt host router's power on.
#pragma once

#include <array>

#include "platform/uefi/Base.h"

namespace foyer::reference {

struct GpioPorts {
  static constexpr uint16_t FirstPort = 0x500;
  static constexpr uint16_t PortCount = 0x80;
  static constexpr uint16_t ForcePowerPort = 0x50F;
  static constexpr uint8_t ForcePowerBit = 0x10;

  std::array<uint8_t, PortCount> Bytes = {};

  /// The 32-bit register at `port`, as the board's firmware reads it.
  void SetRegister(uint16_t port, uint32_t value) {
    for (size_t i = 0; i < sizeof(value); ++i) Bytes[port - FirstPort + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  bool ThunderboltPowerForced() const { return (Bytes[ForcePowerPort - FirstPort] & ForcePowerBit) != 0; }
};

extern GpioPorts gGpio;

EFI_STATUS StartGpio();

}  // namespace foyer::reference
