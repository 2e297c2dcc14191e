// The head of a BMP file. The colour table, if there is one, follows it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace foyer {

struct [[gnu::packed]] BmpHeader {
  char Signature[2] = {'B', 'M'};
  uint32_t FileSize = 0;
  uint32_t Reserved = 0;
  uint32_t PixelOffset = sizeof(BmpHeader);
  uint32_t InfoSize = 40;
  uint32_t Width = 0;
  /// The bottom row comes first.
  uint32_t Height = 0;
  uint16_t Planes = 1;
  uint16_t BitsPerPixel = 24;
  uint32_t Compression = 0;
  uint32_t ImageSize = 0;
  uint32_t XPixelsPerMeter = 0;
  uint32_t YPixelsPerMeter = 0;
  uint32_t ColorsUsed = 0;
  uint32_t ImportantColors = 0;

  size_t RowBytes() const { return (size_t{Width} * BitsPerPixel + 7) / 8; }
  size_t RowStride() const { return (RowBytes() + 3) / 4 * 4; }
};
static_assert(sizeof(BmpHeader) == 54 && offsetof(BmpHeader, Width) == 18 && offsetof(BmpHeader, BitsPerPixel) == 28);

}  // namespace foyer
