// Bringing the graphical screen up and taking it down, with the fonts and the objects that live as long as it does.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Stops a screen that is still running first. After a failure there is no screen.
[[nodiscard]] EFI_STATUS StartGraphicsScreen();
/// Does nothing without a screen.
void StopGraphicsScreen();

}  // namespace foyer
