// The graphics output and its modes, and the switch between the text console and graphics.
#pragma once

#include "core/lib/Result.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

namespace foyer {

struct Resolution {
  size_t Width = 0;
  size_t Height = 0;

  friend constexpr bool operator==(const Resolution&, const Resolution&) = default;
};

/// Null while no graphics output sits on a device.
extern EFI_GRAPHICS_OUTPUT_PROTOCOL* gGraphicsOutput;
/// Refreshes `gGraphicsOutput`, and answers it.
EFI_GRAPHICS_OUTPUT_PROTOCOL* LocateGraphicsOutput();

/// 0 by 0 without a graphics output.
Resolution CurrentResolution();

EFI_STATUS SetNearestGraphicsMode(Resolution wanted);
/// EFI_NOT_FOUND when no mode has exactly this resolution.
EFI_STATUS SetGraphicsModeByResolution(Resolution wanted);
/// The display's own resolution, or else 1024x768.
EFI_STATUS SetNativeGraphicsMode();

/// Fills the screen with black.
void ClearGraphicsScreen();

/// Without console control these do nothing, and the console counts as showing text.
void SwitchConsoleToText();
void SwitchConsoleToGraphics();
bool IsConsoleInGraphicsMode();

}  // namespace foyer
