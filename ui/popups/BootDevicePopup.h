// The graphical boot menu.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Offers `gBootNowEntries` on the running graphical screen. The answer is left in `gBootMenuSelection` or
/// `gSetupRequested`.
EFI_STATUS RunBootDevicePopup();

}  // namespace foyer
