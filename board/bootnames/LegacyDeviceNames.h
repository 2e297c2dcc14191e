// What the board calls a legacy boot device, and the serial number by which it knows the device again.
#pragma once

#include "core/boot/Bbs.h"

namespace foyer {

void GetLegacyBootDeviceName(std::span<char16_t> name, const BbsInfo& bbs, size_t index);

/// Writes the serial number, if one can be read, and answers where it came from.
BootDeviceKind GetBootDeviceModelName(std::span<char> serial, const BBS_TABLE& device);

}  // namespace foyer
