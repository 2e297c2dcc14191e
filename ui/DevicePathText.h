// A device path as one short line, for a device that has no better name.
#pragma once

#include "core/lib/DevicePath.h"

namespace foyer {

/// For example "PCI(1F|2)\ATA(Sec,Ma)\". The text is cut after 511 characters.
Result<String> DevicePathToDisplayText(DevicePathView path);

}  // namespace foyer
