// PCX version 5: run-length coded, one plane, of 4 or 8 bits.
#include <algorithm>

#include "core/lib/ByteReader.h"
#include "graphics/image/Decoders.h"

namespace foyer {
namespace {

struct [[gnu::packed]] PcxHeader {
  uint8_t Manufacturer;
  uint8_t Version;
  uint8_t Encoding;
  uint8_t BitsPerPixel;
  uint16_t XMin, YMin, XMax, YMax;
  uint16_t Resolution[2];
  uint8_t Palette[48];
  uint8_t Reserved;
  uint8_t Planes;
  uint16_t BytesPerLine;
  uint8_t Filler[60];
};
static_assert(sizeof(PcxHeader) == 128 && offsetof(PcxHeader, Planes) == 65);

/// The palette of an 8-bit picture ends the file.
constexpr size_t LargePaletteSize = 768;
constexpr uint8_t RunMark = 0xC0;

/// A run that crosses the end of the line is refused.
EFI_STATUS ReadLine(ByteReader& in, MutableByteSpan line) {
  while (!line.empty()) {
    uint8_t value = TRY(in.Read<uint8_t>());
    size_t count = 1;
    if (value >= RunMark) count = std::exchange(value, TRY(in.Read<uint8_t>())) - RunMark;
    if (count > line.size()) return EFI_UNSUPPORTED;
    std::ranges::fill(line.first(count), value);
    line = line.subspan(count);
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<ImageRecord> DecodePcxImage(ByteSpan data) {
  ByteReader file(data, EFI_UNSUPPORTED);
  const auto header = TRY(file.Read<PcxHeader>());
  const auto width = static_cast<uint16_t>(header.XMax - header.XMin + 1);
  const auto height = static_cast<uint16_t>(header.YMax - header.YMin + 1);
  const unsigned bits = header.BitsPerPixel;
  if (width == 0 || height == 0 || header.Version != 5 || header.Planes != 1 || (bits != 4 && bits != 8) ||
      header.BytesPerLine * 8U < width * bits || (bits == 8 && file.Remaining() < LargePaletteSize)) {
    return EFI_UNSUPPORTED;
  }

  ByteReader runs(TRY(file.Take(file.Remaining() - (bits == 8 ? LargePaletteSize : 0))), EFI_UNSUPPORTED);
  const ImagePalette palette = PaletteFromTriples(bits == 8 ? file.Rest() : ByteSpan(header.Palette));
  ImageRecord image = TRY(AllocateImage(width, height));
  Buffer line = TRY(Buffer::Uninitialized(header.BytesPerLine));
  for (size_t y = 0; y < height; ++y) {
    // A line is decoded to its stored length, padding and all, so that a line padded by more than one byte does not
    // shift every line after it.
    TRY(ReadLine(runs, line));
    ExpandIndices(ImageRow(image, y), line, bits, palette);
  }
  return image;
}

}  // namespace foyer
