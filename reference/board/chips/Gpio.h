// The board's general-purpose I/O ports: three 32-bit registers of input levels and output latches.
#pragma once

#include <array>

#include "platform/uefi/Base.h"

namespace foyer::reference {

struct GpioPorts {
  static constexpr std::array<uint16_t, 3> Ports = {0x50C, 0x538, 0x548};
  /// In the order of `Ports`.
  std::array<uint32_t, 3> Levels = {};
};

/// Bit 8 of port 0x538 is the jumper that lets more than two graphics cards run; it is open at power-on.
extern GpioPorts gGpio;

EFI_STATUS StartGpio();

}  // namespace foyer::reference
