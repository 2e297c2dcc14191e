// The board's logo at quiet boot, with its strip along the bottom edge, whose background is kept for later.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Draws the logo for the platform language, other drivers' badges, and the strip when there are none.
EFI_STATUS ScreenInitHook();
/// Tells the drivers that wait for it that the console input is there, as soon as it is.
void SignalConOutReadyHook();
/// Puts back what the strip covers. EFI_NOT_FOUND when no strip was drawn.
EFI_STATUS RestoreLogoStripBackground();
/// The same, for code that only wants it done.
inline void RestoreStripBackground() { static_cast<void>(RestoreLogoStripBackground()); }

}  // namespace foyer
