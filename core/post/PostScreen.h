// The power-on screen, which comes up as soon as the consoles that it needs have arrived.
#pragma once

#include "core/lib/FunctionRef.h"
#include "platform/uefi/Base.h"

namespace foyer {

EFI_STATUS RegisterConsoleNotifications();

/// Brings the screen up now, with whatever consoles there are, unless it is up already.
void EnsurePostScreen();

/// Brings the screen back after an action that answers true.
void KeepPostScreen(FunctionRef<bool()> drawsOver);

/// Set while a screen reads the keyboard, so that the background check does not take its keys.
extern bool gHotkeyTimerPaused;
/// Stops looking for hot keys in the background, for the rest of this boot.
void StopHotkeyTimer();

/// Draws the text screen: its logo, and the messages so far below it.
void DrawPostScreenLogo();

}  // namespace foyer
