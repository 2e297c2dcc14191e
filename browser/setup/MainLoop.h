// The setup screen's life: building it, drawing the current page and handing out the input until the user leaves.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Starts on the first visible top-level page when `startPage` cannot be shown.
EFI_STATUS RunSetupScreen(size_t startPage);

/// Runs the loop of the open screen once more, from inside one of its actions. The outer loop goes on afterwards.
void ReenterSetupScreen();

}  // namespace foyer
