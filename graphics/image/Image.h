// Decoding pictures: GIF, JPEG, PCX, PNG and BMP. The data may be hostile.
//
// Data that a decoder refuses, that is cut short, or that holds 2^30 pixels or more gives EFI_UNSUPPORTED; for PNG it
// gives EFI_ABORTED. A GIF fails only by its header: a frame that goes wrong ends the picture with what it drew.
#pragma once

#include "core/lib/Vector.h"

namespace foyer {

enum class ImageFormatId : uint8_t { Gif = 1, Jpeg = 2, Pcx = 3, Png = 4, Other = 6 };

struct ImageRecord {
  int Width = 0;
  int Height = 0;
  /// 0xAARRGGBB, row after row.
  Vector<uint32_t> Pixels;
  /// Only a PNG has alpha. In every other picture the top byte is 0.
  bool HasAlpha = false;
};

struct ImagePalette {
  uint32_t Colors[256] = {};
};

/// A BMP counts as `Other`.
ImageFormatId DetectImageFormat(ByteSpan data);

/// Any of the five formats. Of an animated GIF, the first frame; graphics/image/Gif.h plays the rest.
Result<ImageRecord> DecodeImage(ByteSpan data);

}  // namespace foyer
