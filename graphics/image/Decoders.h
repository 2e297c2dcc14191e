// The decoders behind `DecodeImage`, and what they share.
#pragma once

#include "graphics/image/Image.h"

namespace foyer {

Result<ImageRecord> DecodeBmp(ByteSpan data);
Result<ImageRecord> DecodeGif(ByteSpan data);
Result<ImageRecord> DecodeJpeg(ByteSpan data);
Result<ImageRecord> DecodePcxImage(ByteSpan data);
Result<ImageRecord> DecodePngImage(ByteSpan data);

bool IsImageSizeAllowed(uint32_t width, uint32_t height);
/// Its pixels are not yet written.
Result<ImageRecord> AllocateImage(uint32_t width, uint32_t height);

inline std::span<uint32_t> ImageRow(ImageRecord& image, size_t y) {
  return image.Pixels.Span().subspan(y * image.Width, image.Width);
}

constexpr uint32_t PackPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

/// From entries of red, green and blue. The colours that it has no entry for are 0.
ImagePalette PaletteFromTriples(ByteSpan triples, uint8_t alpha = 0);

/// Looks up indices of 1, 4 or 8 bits, the leftmost in the high bits. `indices` must hold one for each pixel.
void ExpandIndices(std::span<uint32_t> pixels, ByteSpan indices, unsigned bits, const ImagePalette& palette);

}  // namespace foyer
