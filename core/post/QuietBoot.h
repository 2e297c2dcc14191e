// The quiet-boot screen: the logo, other drivers' badges, and the text and progress bar that they can add.
#pragma once

#include "core/post/PostImage.h"

namespace foyer {

/// Draws the logo and the badges, and publishes them as the boot graphic.
void DrawQuietBootLogo();

/// Draws the pictures of every badging driver. Only the first may change the mode. False when one could not be drawn.
bool DrawOemBadges(ModeChange modeChange);

/// One line in the firmware's own font.
EFI_STATUS DrawQuietBootText(const CHAR16* text, ImagePlacement placement, uint32_t foreground, uint32_t background);

/// The bar shows only if it was set up before the logo appeared.
EFI_STATUS InitPostProgressBar(UINTN x, UINTN y, UINTN width, UINTN height, UINTN steps);
void ActivatePostProgressBar();
/// Advances the bar by one step.
EFI_STATUS DrawPostProgressBar();

}  // namespace foyer
