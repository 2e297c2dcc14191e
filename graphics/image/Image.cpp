#include "graphics/image/Image.h"

#include <string_view>

#include "graphics/image/Decoders.h"

namespace foyer {

ImageFormatId DetectImageFormat(ByteSpan data) {
  const std::string_view head(reinterpret_cast<const char*>(data.data()), data.size());
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) return ImageFormatId::Gif;
  if (head.starts_with("\xFF\xD8")) return ImageFormatId::Jpeg;
  if (head.size() > 2 && head[0] == 0x0A && head[2] == 1) return ImageFormatId::Pcx;
  if (head.starts_with("\x89PNG\r\n\x1A\n")) return ImageFormatId::Png;
  return ImageFormatId::Other;
}

Result<ImageRecord> DecodeImage(ByteSpan data) {
  switch (DetectImageFormat(data)) {
    case ImageFormatId::Gif: return DecodeGif(data);
    case ImageFormatId::Jpeg: return DecodeJpeg(data);
    case ImageFormatId::Pcx: return DecodePcxImage(data);
    case ImageFormatId::Png: return DecodePngImage(data);
    case ImageFormatId::Other: break;
  }
  return DecodeBmp(data);
}

bool IsImageSizeAllowed(uint32_t width, uint32_t height) {
  constexpr uint64_t PixelLimit = uint64_t{1} << 30;
  return width < PixelLimit && height < PixelLimit && uint64_t{width} * height < PixelLimit;
}

Result<ImageRecord> AllocateImage(uint32_t width, uint32_t height) {
  if (!IsImageSizeAllowed(width, height)) return EFI_UNSUPPORTED;
  return ImageRecord{static_cast<int>(width), static_cast<int>(height),
                     TRY(Vector<uint32_t>::Uninitialized(size_t{width} * height))};
}

ImagePalette PaletteFromTriples(ByteSpan triples, uint8_t alpha) {
  ImagePalette palette;
  for (size_t i = 0; i < triples.size() / 3 && i < std::size(palette.Colors); ++i) {
    palette.Colors[i] = PackPixel(triples[3 * i], triples[3 * i + 1], triples[3 * i + 2], alpha);
  }
  return palette;
}

void ExpandIndices(std::span<uint32_t> pixels, ByteSpan indices, unsigned bits, const ImagePalette& palette) {
  if (bits == 8) {
    for (size_t x = 0; x < pixels.size(); ++x) pixels[x] = palette.Colors[indices[x]];
    return;
  }
  const unsigned mask = (1U << bits) - 1;
  for (size_t x = 0, at = 0; x < pixels.size(); ++x, at += bits) {
    pixels[x] = palette.Colors[indices[at / 8] >> (8 - bits - at % 8) & mask];
  }
}

}  // namespace foyer
