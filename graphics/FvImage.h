// Pictures in the firmware volumes. Each is decoded once, and kept for as long as the screen runs.
#pragma once

#include <string_view>

#include "graphics/PixelBuffer.h"

namespace foyer {

/// A borrowed picture. To paint on one, take a `PixelBuffer::Copy` of its pixels.
struct FvImage {
  PixelView Pixels;
  bool HasAlpha = false;

  int Width() const { return Pixels.Width(); }
  int Height() const { return Pixels.Height(); }
  Extent Size() const { return Pixels.Size(); }
};

/// The picture in the file's first raw section.
Result<FvImage> LoadFvImageEx(const EFI_GUID& file);
/// The same, but a picture that cannot be loaded is an empty one.
FvImage LoadFvImage(const EFI_GUID& file);
void FreeFvImages();

/// The GUID that the text begins with, as 8-4-4-4-12 hexadecimal digits.
Result<EFI_GUID> ParseGuidString(std::u16string_view text);

}  // namespace foyer
