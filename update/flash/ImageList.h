// The list of the images found, with the buttons to update, to scan again and, at power-on, to enter setup.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Runs the list over the graphical screen. A confirmed choice is left in `gBootMenuSelection`, a rescan in
/// `gRescanRequested`, and "Enter Setup" in `gSetupRequested`.
EFI_STATUS RapidburnShowImageList();

}  // namespace foyer
