// Baseline JPEG with three components: luminance sampled 1x1 or 2x2, and both colour differences 1x1.
#include <algorithm>
#include <bit>

#include "graphics/image/Decoders.h"
#include "graphics/image/JpegBlock.h"
#include "graphics/image/JpegEntropy.h"

namespace foyer {
namespace {

enum Marker : uint8_t {
  Baseline = 0xC0,
  HuffmanTables = 0xC4,
  FirstRestart = 0xD0,
  StartOfImage = 0xD8,
  StartOfScan = 0xDA,
  QuantizationTables = 0xDB,
  RestartInterval = 0xDD,
  FirstApplication = 0xE0,
  Comment = 0xFE,
};

constexpr uint8_t SampledOnce = 0x11;
constexpr uint8_t SampledTwice = 0x22;
constexpr size_t Components = 3;

/// `Height` and `Width` are stored big-endian.
struct [[gnu::packed]] FrameHeader {
  uint8_t Precision;
  uint16_t Height, Width;
  uint8_t ComponentCount;
  struct {
    uint8_t Id;
    uint8_t Sampling;
    uint8_t Table;
  } Component[Components];
};

/// Where each coefficient of the stored order stands in a block, as row * 8 + column.
constexpr uint8_t ZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                                41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                                30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

/// The tables of the luminance, or those that the colour differences share.
struct Tables {
  ByteSpan Quantization;
  JpegHuffmanTable Dc;
  JpegHuffmanTable Ac;

  bool IsLoaded() const { return !Quantization.empty() && Dc.IsLoaded() && Ac.IsLoaded(); }
};

/// A set of tables comes either in one segment or in a segment each.
template <size_t Count>
class TableSegments {
 public:
  void Add(ByteSpan segment) {
    if (found_ < Count) segments_[found_] = segment;
    ++found_;
  }

  template <typename Read>
  EFI_STATUS ReadEach(Read read) const {
    if (found_ != 1 && found_ != Count) return EFI_UNSUPPORTED;
    ByteReader in({});
    for (size_t i = 0; i < Count; ++i) {
      if (i < found_) in = ByteReader(segments_[i], EFI_UNSUPPORTED);
      TRY(read(TRY(in.Read<uint8_t>()), in));
    }
    return EFI_SUCCESS;
  }

 private:
  ByteSpan segments_[Count];
  size_t found_ = 0;
};

/// A signed value of `size` bits: those whose top bit is clear are the negative ones.
int ReadValue(JpegBitStream& in, int size) {
  const auto value = static_cast<int>(in.Take(size));
  return value * 2 < 1 << size ? value - (1 << size) + 1 : value;
}

// A code that no table holds, a run past the block's end or data that ends early refuses the picture, rather than
// showing noise or reading past the block.
EFI_STATUS JpegDecodeBlock(JpegBitStream& in, const Tables& tables, int16_t& predictor, JpegBlock& block) {
  block = {};
  in.Refill();
  const int size = tables.Dc.Decode(in);
  if (size == JpegHuffmanTable::NoSymbol || size > 16) return EFI_UNSUPPORTED;
  predictor = static_cast<int16_t>(predictor + ReadValue(in, size));
  block.Values[0][0] = static_cast<int16_t>(predictor * tables.Quantization[0]);

  size_t k = 1;
  for (; k < std::size(ZigZag); ++k) {
    in.Refill();
    const int symbol = tables.Ac.Decode(in);
    if (symbol == 0) break;
    k += symbol >> 4;
    if (symbol == JpegHuffmanTable::NoSymbol || k >= std::size(ZigZag)) return EFI_UNSUPPORTED;
    block.Values[ZigZag[k] % 8][ZigZag[k] / 8] =
        static_cast<int16_t>(ReadValue(in, symbol & 15) * tables.Quantization[k]);
  }
  if (in.Overrun()) return EFI_UNSUPPORTED;
  k == 1 ? JpegFlatIdct(block) : JpegIdct(block);
  return EFI_SUCCESS;
}

class JpegDecoder {
 public:
  Result<ImageRecord> Decode(ByteSpan data) {
    const ByteSpan scan = TRY(JpegParseMarkers(data));
    const uint8_t sampling = frame_.Component[0].Sampling;
    if (frame_.Precision != 8 || frame_.ComponentCount != Components || frame_.Width == 0 || frame_.Height == 0 ||
        (sampling != SampledOnce && sampling != SampledTwice) || frame_.Component[1].Sampling != SampledOnce ||
        frame_.Component[2].Sampling != SampledOnce || !tables_[0].IsLoaded() || !tables_[1].IsLoaded()) {
      return EFI_UNSUPPORTED;
    }
    blocksAcross_ = sampling == SampledTwice ? 2 : 1;
    image_ = TRY(AllocateImage(std::byteswap(frame_.Width), std::byteswap(frame_.Height)));
    TRY(JpegDecodeScan(JpegBitStream(scan, restartInterval_ != 0)));
    return std::move(image_);
  }

 private:
  /// Answers the data behind the scan header.
  Result<ByteSpan> JpegParseMarkers(ByteSpan data) {
    ByteReader in(data, EFI_UNSUPPORTED);
    TableSegments<2> quantization;
    TableSegments<4> huffman;
    for (uint8_t marker = 0; marker != StartOfScan;) {
      if (TRY(in.Read<uint8_t>()) != 0xFF) return EFI_UNSUPPORTED;
      marker = TRY(in.Read<uint8_t>());
      if (marker >= FirstRestart && marker <= StartOfImage) continue;

      const size_t length = TRY(in.ReadBigEndian<uint16_t>());
      ByteReader segment(TRY(in.Take(length - sizeof(uint16_t))), EFI_UNSUPPORTED);
      if (marker == Baseline) {
        frame_ = TRY(segment.Read<FrameHeader>());
      } else if (marker == HuffmanTables) {
        huffman.Add(segment.Rest());
      } else if (marker == QuantizationTables) {
        quantization.Add(segment.Rest());
      } else if (marker == RestartInterval) {
        restartInterval_ = TRY(segment.ReadBigEndian<uint16_t>());
      } else if (marker == StartOfScan) {
        if (TRY(segment.Read<uint8_t>()) != Components) return EFI_UNSUPPORTED;
      } else if (marker < FirstApplication || marker > Comment) {
        return EFI_UNSUPPORTED;
      }
    }
    TRY(quantization.ReadEach([this](uint8_t id, ByteReader& table) { return ReadQuantizationTable(id, table); }));
    TRY(huffman.ReadEach([this](uint8_t id, ByteReader& table) { return ReadHuffmanTable(id, table); }));
    return in.Rest();
  }

  // Every table of a set is needed, so one with another id leaves the picture without one of its own.

  EFI_STATUS ReadQuantizationTable(uint8_t id, ByteReader& in) {
    if (id >= std::size(tables_)) return EFI_UNSUPPORTED;
    tables_[id].Quantization = TRY(in.Take(std::size(ZigZag)));
    return EFI_SUCCESS;
  }

  EFI_STATUS ReadHuffmanTable(uint8_t id, ByteReader& in) {
    constexpr uint8_t AcClass = 0x10;
    const size_t set = id & ~AcClass;
    if (set >= std::size(tables_)) return EFI_UNSUPPORTED;
    return ((id & AcClass) != 0 ? tables_[set].Ac : tables_[set].Dc).Read(in);
  }

  EFI_STATUS JpegDecodeScan(JpegBitStream in) {
    const int side = 8 * blocksAcross_;
    unsigned sinceRestart = 0;
    for (int y = 0; y < image_.Height; y += side) {
      for (int x = 0; x < image_.Width; x += side) {
        TRY(JpegDecodeMcu(in));
        for (int i = 0; i < blocksAcross_ * blocksAcross_; ++i)
          JpegStoreBlock(luminance_[i], x, y, i % 2 * 8, i / 2 * 8);
        if (++sinceRestart != restartInterval_) continue;
        sinceRestart = 0;
        if (in.AcceptRestart()) std::ranges::fill(predictors_, 0);
      }
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS JpegDecodeMcu(JpegBitStream& in) {
    for (int i = 0; i < blocksAcross_ * blocksAcross_; ++i)
      TRY(JpegDecodeBlock(in, tables_[0], predictors_[0], luminance_[i]));
    TRY(JpegDecodeBlock(in, tables_[1], predictors_[1], blue_));
    return JpegDecodeBlock(in, tables_[1], predictors_[2], red_);
  }

  /// The block stands at (left, top) within the unit at (x, y).
  void JpegStoreBlock(const JpegBlock& block, int x, int y, int left, int top) {
    const int columns = std::min(8, image_.Width - x - left);
    const int rows = std::min(8, image_.Height - y - top);
    const int shift = blocksAcross_ - 1;
    for (int row = 0; row < rows && columns > 0; ++row) {
      uint32_t* target = &ImageRow(image_, y + top + row)[x + left];
      uint32_t edge[8];
      const int chromaRow = (top + row) >> shift;
      JpegYCbCrToRgb(columns == 8 ? target : edge, block.Values[row], &blue_.Values[chromaRow][left >> shift],
                     &red_.Values[chromaRow][left >> shift], 8 >> shift);
      if (columns < 8) std::copy_n(edge, columns, target);
    }
  }

  FrameHeader frame_{};
  Tables tables_[2];
  unsigned restartInterval_ = 0;
  int blocksAcross_ = 1;
  int16_t predictors_[Components] = {};
  JpegBlock luminance_[4];
  JpegBlock blue_;
  JpegBlock red_;
  ImageRecord image_;
};

}  // namespace

Result<ImageRecord> DecodeJpeg(ByteSpan data) { return TRY(Make<JpegDecoder>())->Decode(data); }

}  // namespace foyer
