// The graphics output and its modes, and the switch between the text console and graphics.
#pragma once

#include "core/lib/Vector.h"
#include "graphics/Geometry.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

namespace foyer {

/// Null while no graphics output sits on a device.
extern EFI_GRAPHICS_OUTPUT_PROTOCOL* gGraphicsOutput;
/// Refreshes `gGraphicsOutput`, and answers it.
EFI_GRAPHICS_OUTPUT_PROTOCOL* LocateGraphicsOutput();

/// 0 by 0 without a graphics output.
Extent CurrentResolution();

EFI_STATUS SetNearestGraphicsMode(Extent wanted);
/// The display's own resolution, or else 1024x768.
EFI_STATUS SetNativeGraphicsMode();

/// Pixels are 0x00RRGGBB. What lies outside the screen is not filled, and cannot be read.
void FillScreenArea(Rect area, uint32_t color);
Result<Vector<uint32_t>> ReadScreenArea(Rect area);
/// Sends one part of a picture that lies at `place`, and answers the area of the screen that it covered.
Rect SendPixels(const uint32_t* pixels, Rect place, Rect part);
/// Fills the screen with black.
void ClearGraphicsScreen();

// Without console control these do nothing.
void SwitchConsoleToText();
void SwitchConsoleToGraphics();
/// Goes back to text if graphics are showing, which ends the logo.
void LeaveGraphicsConsole();

}  // namespace foyer
