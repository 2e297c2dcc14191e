// Blurs, and the shadows of popups.
#pragma once

#include "graphics/PixelBuffer.h"

namespace foyer {

enum class BlurKernel : uint8_t { Box3x3 = 3, Box5x5 = 5 };

/// Each pixel's colour becomes the average of those around it that lie inside the canvas.
EFI_STATUS BoxBlur(Canvas canvas, BlurKernel kernel);
/// A 3 x 3 blur that neither reads nor writes outside `area`.
EFI_STATUS BlurBufferRegion(Canvas canvas, Rect area);
/// A 3 x 3 blur of the pixels that are not transparent, which darkens them next to those that are.
EFI_STATUS SmoothBitmapEdges(Canvas canvas);

/// The black outline of a popup, inside the margins of its window.
void DrawDropShadow(Canvas window);
/// The fading bands around that outline.
void DrawRoundedDropShadow(Canvas window);

}  // namespace foyer
