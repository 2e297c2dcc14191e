// The reference board's PCI Express slots: the root port under which each slot's card sits.
#pragma once

#include <array>

#include "platform/uefi/Base.h"

namespace foyer::reference {

struct BoardSlot {
  uint8_t Number;
  uint8_t BridgeDevice;
  uint8_t BridgeFunction;
};

/// The root ports of the platform controller hub at 0:28.x. The emulator fills the first two.
inline constexpr std::array<BoardSlot, 8> BoardSlots = {{
    {0x22, 28, 0},  // PCIE1
    {0x23, 28, 1},  // PCIE3
    {0x24, 28, 2},  // PCIE2
    {0x25, 28, 3},  // PCIE4
    {0x21, 28, 4},  // PCIE5 and the M.2 socket, as the lanes are strapped
    {0x26, 28, 5},  // Mini slot
    {0x31, 28, 6},  // PCIE5 and the M.2 socket, as the lanes are strapped otherwise
    {0x27, 28, 7},  // the second LAN controller
}};

}  // namespace foyer::reference
