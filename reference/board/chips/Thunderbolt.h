// The board's Thunderbolt host router, which sits behind the first root port and is only powered while the
// general-purpose ports force it on.
#pragma once

#include "reference/board/chips/ChipBus.h"

namespace foyer::reference {

/// The router's secondary bus, behind root port 00:01.0.
inline constexpr uint8_t ThunderboltRouterBus = 0x3A;

struct ThunderboltRouterState {
  uint8_t SecurityLevel = 1;
  /// Powered without the force-power ports, as when a device is plugged in.
  bool AlwaysPowered = false;
  /// Never sets the done bit of its mailbox.
  bool Stuck = false;
};

/// What the router holds now; a test may change it before power-on takes effect at the next command.
ThunderboltRouterState& ThunderboltRouter();

EFI_STATUS StartThunderboltChips();

}  // namespace foyer::reference
