// PNG. Neither the chunks' CRCs nor the stream's checksum are verified, and only a grey picture's colour key is
// applied.
#include <algorithm>
#include <bit>

#include "core/lib/ByteReader.h"
#include "core/lib/Inflate.h"
#include "graphics/image/Decoders.h"
#include "graphics/image/PngFilter.h"

namespace foyer {
namespace {

constexpr size_t SignatureSize = 8;
constexpr uint8_t Opaque = 0xFF;

enum class ColorType : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

/// `Width` and `Height` are stored big-endian.
struct [[gnu::packed]] Header {
  uint32_t Width, Height;
  uint8_t Depth;
  ColorType Type;
  uint8_t Compression;
  uint8_t FilterMethod;
  uint8_t Interlace;

  /// 0 for a kind of picture that is not supported.
  unsigned PixelBits() const {
    switch (Type) {
      case ColorType::Grey: return Depth == 1 || Depth == 8 ? Depth : 0;
      case ColorType::Rgb: return Depth == 8 || Depth == 16 ? 3 * Depth : 0;
      case ColorType::Palette: return Depth == 4 || Depth == 8 ? Depth : 0;
      case ColorType::GreyAlpha: return Depth == 8 ? 16 : 0;
      case ColorType::Rgba: return Depth == 8 ? 32 : 0;
    }
    return 0;
  }

  size_t RowBytes(size_t pixels) const { return (pixels * PixelBits() + 7) / 8; }
};

/// The pixels that one pass over the picture brings.
struct Pass {
  uint8_t X, StepX, Y, StepY;

  size_t Columns(const Header& header) const { return (size_t{header.Width} + StepX - 1 - X) / StepX; }
  size_t Rows(const Header& header) const {
    return Columns(header) == 0 ? 0 : (size_t{header.Height} + StepY - 1 - Y) / StepY;
  }
};
constexpr Pass WholePicture[] = {{0, 1, 0, 1}};
constexpr Pass Adam7[] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                          {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

/// Writes pixel by pixel what `convert` makes of each group of `Step` bytes.
template <size_t Step, typename Convert>
void ConvertEach(std::span<uint32_t> pixels, ByteSpan row, Convert convert) {
  for (size_t x = 0; x < pixels.size(); ++x) pixels[x] = convert(&row[x * Step]);
}

/// Four bytes in the order red, green, blue, alpha.
uint32_t LoadRgba(const uint8_t* bytes) {
  uint32_t word;
  __builtin_memcpy(&word, bytes, sizeof(word));
  return (word & 0xFF00FF00) | std::rotl(word & 0x00FF00FF, 16);
}

/// How far into the memory of a picture its filtered rows must start so that each row's pixels end before the row's
/// bytes, which comes to (y + 1) * pixelRow <= lead + y * filteredRow + 1 for every row y.
size_t InPlaceLead(size_t pixelRow, size_t filteredRow, size_t height) {
  return filteredRow >= pixelRow ? pixelRow - 1 : height * pixelRow - (height - 1) * filteredRow - 1;
}

class PngDecoder {
 public:
  Result<ImageRecord> Decode(ByteSpan data) {
    if (Failed(ReadChunks(data)) || header_.PixelBits() == 0 || header_.Width == 0 || header_.Height == 0 ||
        !IsImageSizeAllowed(header_.Width, header_.Height)) {
      return EFI_ABORTED;
    }
    if (header_.Type == ColorType::Grey) UseGreyPalette();
    const ByteSpan stream = TRY(OpenStream());
    return header_.Interlace != 0 ? DecodeInterlaced(stream) : DecodeInPlace(stream);
  }

 private:
  std::span<const Pass> Passes() const { return header_.Interlace != 0 ? std::span<const Pass>(Adam7) : WholePicture; }

  size_t FilteredSize() const {
    size_t size = 0;
    for (const Pass& pass : Passes()) size += pass.Rows(header_) * (1 + header_.RowBytes(pass.Columns(header_)));
    return size;
  }

  EFI_STATUS ReadChunks(ByteSpan data) {
    ByteReader in(data);
    TRY(in.Skip(SignatureSize));
    TRY(stream_.Reserve(data.size()));
    for (;;) {
      const auto length = TRY(in.ReadBigEndian<uint32_t>());
      const std::string_view type(reinterpret_cast<const char*>(TRY(in.Take(4)).data()), 4);
      const ByteSpan body = TRY(in.Take(length));
      TRY(in.ReadBigEndian<uint32_t>());
      if (type == "IEND") return EFI_SUCCESS;
      if (type == "IHDR") ReadHeader(body);
      if (type == "PLTE") TRY(ReadPalette(body));
      if (type == "tRNS") TRY(ReadColorKey(body));
      if (type == "IDAT") TRY(stream_.AppendAll(body));
    }
  }

  void ReadHeader(ByteSpan body) {
    if (const auto header = ReadAt<Header>(body)) {
      header_ = *header;
      header_.Width = std::byteswap(header->Width);
      header_.Height = std::byteswap(header->Height);
    }
  }

  EFI_STATUS ReadPalette(ByteSpan body) {
    if (body.empty() || body.size() % 3 != 0 || body.size() / 3 > std::size(palette_.Colors)) return EFI_ABORTED;
    palette_ = PaletteFromTriples(body, Opaque);
    return EFI_SUCCESS;
  }

  EFI_STATUS ReadColorKey(ByteSpan body) {
    ByteReader in(body);
    if (header_.Type == ColorType::Grey) greyKey_ = TRY(in.ReadBigEndian<uint16_t>());
    if (header_.Type == ColorType::Rgb) TRY(in.Skip(3 * sizeof(uint16_t)));
    return header_.Type == ColorType::GreyAlpha || header_.Type == ColorType::Rgba ? EFI_ABORTED : EFI_SUCCESS;
  }

  void UseGreyPalette() {
    for (int index = 0; index < 1 << header_.Depth; ++index) {
      const uint32_t level = header_.Depth == 1 ? index * 255 : index;
      palette_.Colors[index] = PackPixel(level, level, level, header_.Depth == 8 && index == greyKey_ ? 0 : Opaque);
    }
  }

  /// The DEFLATE data inside the zlib stream.
  Result<ByteSpan> OpenStream() const {
    constexpr uint8_t Deflate = 8;
    constexpr uint8_t PresetDictionary = 0x20;
    ByteReader in(stream_, EFI_ABORTED);
    const auto method = TRY(in.Read<uint8_t>());
    const auto flags = TRY(in.Read<uint8_t>());
    if ((method & 0x0F) != Deflate || (flags & PresetDictionary) != 0) return EFI_ABORTED;
    return in.Rest();
  }

  /// `rows` must be followed by `PngRowSlack` bytes that may be read.
  EFI_STATUS Inflate(ByteSpan stream, MutableByteSpan rows) {
    const Inflated inflated = InflateRaw(rows, stream, StoredBlocks::Lenient);
    rows_ = rows.first(inflated.Written);
    return inflated.Result == InflateResult::Done ? EFI_SUCCESS : EFI_ABORTED;
  }

  /// The passes go to scattered pixels, so their rows are kept apart from the picture.
  Result<ImageRecord> DecodeInterlaced(ByteSpan stream) {
    filtered_ = TRY(Buffer::Uninitialized(FilteredSize() + PngRowSlack));
    if (Failed(Inflate(stream, filtered_.Span().first(FilteredSize())))) return EFI_ABORTED;
    image_ = TRY(AllocateImage(header_.Width, header_.Height));
    image_.HasAlpha = true;
    // A sound stream may end before the picture does: the rest is transparent.
    if (rows_.size() < FilteredSize()) std::ranges::fill(image_.Pixels, 0);
    for (const Pass& pass : Adam7) {
      if (!DrawPass(pass)) return EFI_ABORTED;
    }
    return std::move(image_);
  }

  /// The rows are inflated into the end of the picture's own memory, and each is converted into the place of the
  /// pixels before it. That place ends where the row's filtered bytes start, so only the rows above are overwritten,
  /// and they are no longer needed.
  Result<ImageRecord> DecodeInPlace(ByteSpan stream) {
    const size_t pixelRow = size_t{header_.Width} * sizeof(uint32_t);
    const size_t filteredRow = 1 + header_.RowBytes(header_.Width);
    const size_t shift = InPlaceLead(pixelRow, filteredRow, header_.Height);
    const size_t total = shift + FilteredSize() + PngRowSlack;
    auto memory = TRY(Vector<uint32_t>::Uninitialized((total + 3) / sizeof(uint32_t)));
    const MutableByteSpan bytes(reinterpret_cast<uint8_t*>(memory.data()), memory.size() * sizeof(uint32_t));
    if (Failed(Inflate(stream, bytes.subspan(shift, FilteredSize())))) return EFI_ABORTED;

    memory.Truncate(size_t{header_.Width} * header_.Height);
    image_ = {static_cast<int>(header_.Width), static_cast<int>(header_.Height), std::move(memory), true};
    const Result<size_t> drawn = DrawPass(WholePicture[0]);
    if (!drawn) return EFI_ABORTED;
    // A sound stream may end before the picture does: the rest is transparent.
    std::ranges::fill(image_.Pixels.Span().subspan(*drawn), 0);
    return std::move(image_);
  }

  MutableByteSpan TakeRowBytes(size_t count) {
    count = std::min(count, rows_.size());
    return std::exchange(rows_, rows_.subspan(count)).first(count);
  }

  /// Answers how many pixels of the whole picture it has drawn, in order.
  Result<size_t> DrawPass(const Pass& pass) {
    const size_t columns = pass.Columns(header_);
    const size_t rowBytes = header_.RowBytes(columns);
    const Buffer zeros = TRY(Buffer::WithSize(rowBytes + PngRowSlack));
    auto spread = TRY(Vector<uint32_t>::Uninitialized(pass.StepX == 1 ? 0 : columns));

    const uint8_t* above = zeros.data();
    size_t drawn = 0;
    for (size_t y = 0; y < pass.Rows(header_) && !rows_.empty(); ++y) {
      const uint8_t filter = TakeRowBytes(1).front();
      const MutableByteSpan row = TakeRowBytes(rowBytes);
      if (!PngUnfilterRow(filter, row, above, header_.RowBytes(1))) return EFI_ABORTED;
      above = row.data();

      const size_t count = std::min(columns, row.size() * 8 / header_.PixelBits());
      const std::span<uint32_t> target = ImageRow(image_, pass.Y + y * pass.StepY);
      ConvertRow((pass.StepX == 1 ? target : spread.Span()).first(count), row);
      for (size_t x = 0; x < count && pass.StepX != 1; ++x) target[pass.X + x * pass.StepX] = spread[x];
      drawn = y * columns + count;
    }
    return drawn;
  }

  void ConvertRow(std::span<uint32_t> pixels, ByteSpan row) const {
    using Bytes = const uint8_t*;
    switch (header_.PixelBits()) {
      case 16: return ConvertEach<2>(pixels, row, [](Bytes p) { return PackPixel(p[0], p[0], p[0], p[1]); });
      case 24: return ConvertEach<3>(pixels, row, [](Bytes p) { return LoadRgba(p) | PackPixel(0, 0, 0, Opaque); });
      case 32: return ConvertEach<4>(pixels, row, [](Bytes p) { return LoadRgba(p); });
      case 48: return ConvertEach<6>(pixels, row, [](Bytes p) { return PackPixel(p[0], p[2], p[4], Opaque); });
      default: return ExpandIndices(pixels, row, header_.Depth, palette_);
    }
  }

  Header header_{};
  ImagePalette palette_;
  int greyKey_ = -1;
  /// The data of all IDAT chunks, what it inflates to, and the part of that which is still to be drawn.
  Buffer stream_;
  Buffer filtered_;
  MutableByteSpan rows_;
  ImageRecord image_;
};

}  // namespace

Result<ImageRecord> DecodePngImage(ByteSpan data) { return PngDecoder().Decode(data); }

}  // namespace foyer
