// Names a legacy boot device by the way it is attached.
#pragma once

#include "core/lib/String.h"

struct HDD_INFO;

namespace foyer {

/// Describes the last messaging node of the handle's device path; a null string when it has none. `drive` counts the
/// IDENTIFY blocks of `drives` from 1.
String DescribeMessagingDevicePath(EFI_HANDLE handle, size_t drive, std::span<const HDD_INFO> drives);

}  // namespace foyer
