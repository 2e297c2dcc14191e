// The USB sticks that the firmware's USB driver has found, which the board's legacy BIOS and USB driver report.
#pragma once

#include "core/lib/FunctionRef.h"
#include "core/lib/String.h"
#include "platform/uefi/Base.h"

namespace foyer::reference {

struct UsbStick {
  EFI_HANDLE Handle;
  uint16_t Vendor;
  /// As the stick names itself; empty when it does not.
  AsciiString Product;
};

/// Calls `visit` for each USB mass-storage device, in the order of the handles, until it answers false.
void ForEachUsbStick(FunctionRef<bool(const UsbStick&)> visit);

}  // namespace foyer::reference
