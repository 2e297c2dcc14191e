// Boot options that name a device by what it is rather than by where it is plugged in.
#pragma once

#include "core/lib/DevicePath.h"

namespace foyer {

/// The full path for one that begins with a hard-drive partition.
Result<DevicePath> ExpandHardDrivePath(DevicePathView path);

/// For a path that begins with a USB class or serial number: a file system on such a device that has a boot file.
Result<EFI_HANDLE> ExpandUsbShortFormPath(DevicePathView path);

}  // namespace foyer
