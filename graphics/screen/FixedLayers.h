// The layers that all setup pages share. Each is made on first use, and laid down once more by every later call.
#pragma once

#include "core/lib/FunctionRef.h"
#include "graphics/screen/Layer.h"

namespace foyer {

/// How many modal windows are open. `ShowModalBackdrop` raises it, and each window lowers it when it closes.
extern unsigned gUiOpenWindowCount;

/// The layout's background, with black where the screen is larger, and the hidden backdrop above it.
EFI_STATUS CreateBackgroundLayers();
/// Wipes the page's main frame, and shows the picture along the bottom. The caller then draws the favourite buttons.
EFI_STATUS CreateFrameBackgroundLayer(Rect frame);
/// Wipes the help frame, and shows its panel with the title and the QR code.
EFI_STATUS CreateHelpPanelLayers();

/// Counts a modal window as open. For the first one it blurs the screen, on which `drawHelpText` may put the help text
/// again, and answers the screen as it was: the window hands that to `AddOneShotLayer` when it closes. Null otherwise.
Owned<GraphicsLayer> ShowModalBackdrop(FunctionRef<void()> drawHelpText);

void FreeFixedLayers();

}  // namespace foyer
