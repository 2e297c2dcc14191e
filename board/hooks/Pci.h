// The board's graphics ports' configuration space, as the board code reaches it.
#pragma once

#include "platform/Hardware.h"

namespace foyer {

/// Below offset 256 through the configuration ports, above it through the PCI Express window.
uint8_t PciConfigRead8(const hardware::PciFunction& device, uint16_t offset);
uint16_t PciConfigRead16(const hardware::PciFunction& device, uint16_t offset);

}  // namespace foyer
