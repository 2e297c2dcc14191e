// What drivers say about the devices they manage: their names, and whether they can be repaired.
#pragma once

#include "core/lib/DevicePath.h"

namespace foyer {

/// The name belongs to the driver that gave it; null when no driver has one.
const CHAR16* GetDeviceName(EFI_HANDLE handle);

/// Whether the block device is a partition of a larger one. One that tells nothing of its media is none.
bool IsPartitionDevice(EFI_HANDLE handle);

/// The drive that a partition is on; any other handle is itself.
EFI_HANDLE GetWholeDiskHandle(EFI_HANDLE handle);

/// Asks the device's driver to repair it. EFI_SUCCESS means that it is healthy now.
EFI_STATUS RepairBootDevice(DevicePathView path);

}  // namespace foyer
