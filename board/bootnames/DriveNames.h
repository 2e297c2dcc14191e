// The drive beside the name of each boot option that points to a partition of a hard drive: the board's label of its
// SATA port and the drive's model, or a note that the partition cannot be read. Only the options in memory change.
#pragma once

#include "core/lib/DevicePath.h"
#include "core/lib/String.h"

namespace foyer {

/// Member of the enter-setup hook.
void RenameHardDriveBootOptions();

/// The name with its drive added, for an option whose path begins at a partition. An error leaves the name as it was.
Result<String> BuildBootOptionDriveName(DevicePathView path, std::u16string_view name);

}  // namespace foyer
