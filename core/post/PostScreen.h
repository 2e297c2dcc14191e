// The power-on screen, which comes up as soon as the consoles that it needs have arrived.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

EFI_STATUS RegisterConsoleNotifications();

/// Brings the screen up now, with whatever consoles there are, unless it is up already.
void EnsurePostScreen();

/// Stops looking for hot keys in the background, for the rest of this boot.
void StopHotkeyTimer();

/// Draws the text screen: its logo, and the messages so far below it.
void DrawPostScreenLogo();

}  // namespace foyer
