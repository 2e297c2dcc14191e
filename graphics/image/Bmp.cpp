// Uncompressed BMP, bottom-up, of 1, 4, 8, 24 or 32 bits.
#include "core/lib/ByteReader.h"
#include "graphics/image/BmpHeader.h"
#include "graphics/image/Decoders.h"

namespace foyer {
namespace {

bool IsSupported(const BmpHeader& header) {
  const unsigned bits = header.BitsPerPixel;
  return header.Signature[0] == 'B' && header.Signature[1] == 'M' && header.Compression == 0 &&
         (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) &&
         IsImageSizeAllowed(header.Width, header.Height);
}

ImagePalette ReadColorTable(ByteReader in) {
  ImagePalette palette;
  for (uint32_t& color : palette.Colors) color = in.Read<uint32_t>().ValueOr() & 0xFFFFFF;
  return palette;
}

void ConvertRow(std::span<uint32_t> pixels, ByteSpan row, unsigned bits, const ImagePalette& palette) {
  if (bits <= 8) return ExpandIndices(pixels, row, bits, palette);
  for (size_t x = 0, at = 0; x < pixels.size(); ++x, at += bits / 8)
    pixels[x] = PackPixel(row[at + 2], row[at + 1], row[at]);
}

}  // namespace

Result<ImageRecord> DecodeBmp(ByteSpan data) {
  ByteReader in(data, EFI_UNSUPPORTED);
  const auto header = TRY(in.Read<BmpHeader>());
  if (!IsSupported(header)) return EFI_UNSUPPORTED;
  if (header.Width == 0 || header.Height == 0) return AllocateImage(0, 0);
  const ImagePalette palette = ReadColorTable(in);

  TRY(in.Seek(header.PixelOffset));
  const ByteSpan rows = TRY(in.Take((header.Height - 1) * header.RowStride() + header.RowBytes()));
  ImageRecord image = TRY(AllocateImage(header.Width, header.Height));
  for (size_t row = 0; row < header.Height; ++row) {
    ConvertRow(ImageRow(image, header.Height - 1 - row), rows.subspan(row * header.RowStride()), header.BitsPerPixel,
               palette);
  }
  return image;
}

}  // namespace foyer
