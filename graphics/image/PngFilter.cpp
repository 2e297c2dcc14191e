/*
 * Rebuilds a filtered row in place by adding predictions made from the bytes to the left, above
 * and above left. `PngUnfilterRow` picks the instance for the pixel size, `Unfilter` the
 * predictor, and `AddPrediction` goes pixel by pixel, since a prediction may need the finished
 * pixel before. Rows must come from top to bottom, because the row above has to be unfiltered
 * already.
 */
#include "graphics/image/PngFilter.h"

namespace foyer {
namespace {

enum class Filter : uint8_t { None, Sub, Up, Average, Paeth };

/// One pixel, with a lane for each of its bytes. The lanes beyond those hold rubbish that is never stored.
using Lanes [[gnu::vector_size(16)]] = int16_t;
using PackedLanes [[gnu::vector_size(8)]] = uint8_t;

Lanes Load(const uint8_t* bytes) {
  PackedLanes packed;
  __builtin_memcpy(&packed, bytes, sizeof(packed));
  return __builtin_convertvector(packed, Lanes);
}

Lanes PaethPredictor(Lanes left, Lanes above, Lanes corner) {
  // These are the distances of left + above - corner from the three candidates, and ties go to
  // left, then above. For left 10, above 20 and corner 12 they are 8, 2 and 6, so above is chosen.
  const Lanes fromLeft = __builtin_elementwise_abs(above - corner);
  const Lanes fromAbove = __builtin_elementwise_abs(left - corner);
  const Lanes fromCorner = __builtin_elementwise_abs(above - corner + left - corner);
  const Lanes other = fromAbove <= fromCorner ? above : corner;
  return fromLeft <= __builtin_elementwise_min(fromAbove, fromCorner) ? left : other;
}

template <size_t PixelBytes, typename Predictor>
void AddPrediction(MutableByteSpan row, const uint8_t* rowAbove, Predictor predict) {
  Lanes left{};
  Lanes corner{};
  for (size_t at = 0; at + PixelBytes <= row.size(); at += PixelBytes) {
    const Lanes above = Load(rowAbove + at);
    left = (Load(&row[at]) + predict(left, above, corner)) & 0xFF;
    corner = above;
    const auto packed = __builtin_convertvector(left, PackedLanes);
    // Stores this pixel's bytes alone, as those after it are still filtered and yet to be read.
    __builtin_memcpy(&row[at], &packed, PixelBytes);
  }
}

template <size_t PixelBytes>
bool Unfilter(Filter filter, MutableByteSpan row, const uint8_t* rowAbove) {
  switch (filter) {
    case Filter::None: return true;
    case Filter::Sub:
      AddPrediction<PixelBytes>(row, rowAbove, [](Lanes left, Lanes, Lanes) { return left; });
      return true;
    case Filter::Up:
      for (size_t at = 0; at < row.size(); ++at) row[at] += rowAbove[at];
      return true;
    case Filter::Average:
      AddPrediction<PixelBytes>(row, rowAbove, [](Lanes left, Lanes above, Lanes) { return (left + above) >> 1; });
      return true;
    case Filter::Paeth: AddPrediction<PixelBytes>(row, rowAbove, PaethPredictor); return true;
  }
  // Reached by filter bytes above 4, which the cast lets through.
  return false;
}

}  // namespace

bool PngUnfilterRow(uint8_t filterType, MutableByteSpan row, const uint8_t* above, size_t pixelBytes) {
  // Indexed by `pixelBytes`: 0 and 5 have no instance and must not be passed.
  constexpr decltype(&Unfilter<1>) ByPixelBytes[] = {nullptr,     Unfilter<1>, Unfilter<2>, Unfilter<3>,
                                                     Unfilter<4>, nullptr,     Unfilter<6>};
  return ByPixelBytes[pixelBytes](static_cast<Filter>(filterType), row, above);
}

}  // namespace foyer
