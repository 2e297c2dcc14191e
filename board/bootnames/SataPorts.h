// The board's twelve SATA ports: where each appears on the PCI bus, and the label that is printed beside it.
#pragma once

#include <span>
#include <string_view>

#include "platform/uefi/Base.h"

namespace foyer {

/// Where a port appears in one mode of its controller.
struct SataPortAddress {
  uint8_t Device;
  uint8_t Function;
  /// In IDE mode the channel times 16 plus the drive; in AHCI mode the port.
  uint8_t Selector;
};

struct SataPort {
  std::string_view Name;
  /// The slot that the controller sits in; 0 for those of the chipset.
  uint8_t Slot;
  SataPortAddress Ide;
  SataPortAddress Ahci;
};

std::span<const SataPort> SataPorts();

/// Empty when the disk is on none of the ports.
std::string_view GetSataPortLabel(EFI_HANDLE disk);

}  // namespace foyer
