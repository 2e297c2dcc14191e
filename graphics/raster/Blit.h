// Copying and blending rectangles of pixels. Only the copies change the destination's alpha bytes.
#pragma once

#include "graphics/PixelBuffer.h"

namespace foyer {

/// How pixels are laid over others.
struct Blending {
  /// Each pixel is blended by its own alpha byte; the key is then not looked at.
  bool PerPixelAlpha = false;
  /// Pixels in the `TransparentColorKey` are left out.
  bool KeyTransparent = false;
  /// For the whole rectangle, 0 to 255.
  int Alpha = OpaqueAlpha;
};

/// A new buffer with the pixels of `area`. What lies outside `source` is the `TransparentColorKey`.
Result<PixelBuffer> ReadPixelRect(PixelView source, Rect area);
/// Fills `destination` from the pixels of `source` that start at `from`.
void ReadPixelRect(Canvas destination, PixelView source, Point from);

void WritePixelRect(Canvas destination, Point at, PixelView source);
/// Blends each pixel by its own alpha, or with `blend` false copies as `WritePixelRect` does.
void BlendPixelRect(Canvas destination, Point at, PixelView source, bool blend = true);
void ComposeLayer(Canvas destination, Point at, PixelView source, Blending blending);

/// Lays one colour over an area.
void BlendRect(Canvas canvas, Rect area, Color color, int alpha);

}  // namespace foyer
