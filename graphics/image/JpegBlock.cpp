#include "graphics/image/JpegBlock.h"

#include <algorithm>

namespace foyer {
namespace {

using Wide [[gnu::vector_size(32)]] = int32_t;
using UnsignedWide [[gnu::vector_size(32)]] = uint32_t;
using Narrow [[gnu::vector_size(16), gnu::aligned(2), gnu::may_alias]] = int16_t;
using HalfNarrow [[gnu::vector_size(8), gnu::aligned(2), gnu::may_alias]] = int16_t;

constexpr int FractionBits = 14;
/// The square root of a half.
constexpr uint32_t Root = 11585;

// Macros, because without AVX a function cannot pass a vector of this width.
#define WIDEN(narrow) __builtin_convertvector(narrow, Wide)
#define NARROW(wide) __builtin_convertvector(wide, Narrow)
/// Hostile coefficients overflow the product, which then wraps.
#define TIMES(wide, factor) (Wide(UnsignedWide(wide) * (factor)) >> FractionBits)

/// The one-dimensional transform, of eight sets of values side by side.
void Transform(Narrow* x) {
  const Wide x1 = WIDEN(x[1]);
  const Wide x2 = WIDEN(x[2]);
  const Wide s13 = WIDEN(x[3]) + x1;
  const Wide a = TIMES(WIDEN(x[0]), Root);
  const Wide b = TIMES(WIDEN(x[4]), Root);
  const Wide c = TIMES(WIDEN(x[6]) + x2, Root);
  const Wide d = TIMES(WIDEN(x[5]) + WIDEN(x[3]), Root);
  const Wide e = TIMES(WIDEN(x[7]) + WIDEN(x[5]) + s13, Root);

  const Wide f = TIMES(c + x2, 8867U);
  const Wide g = TIMES(x2 - c, 21407U);
  const Wide h = TIMES(s13 - e, 21407U);
  const Wide i = TIMES(s13 + e, 8867U);

  const Wide even[] = {a + b + f, a - b + g, a - b - g, a + b - f};
  const Wide odd[] = {TIMES(x1 + d + i, 8352U), TIMES(x1 - d + h, 9852U), TIMES(x1 - d - h, 14745U),
                      TIMES(x1 + d - i, 41990U)};
  for (int k = 0; k < 4; ++k) {
    x[k] = NARROW((even[k] + odd[k]) >> 1);
    x[7 - k] = NARROW((even[k] - odd[k]) >> 1);
  }
}

/// Three perfect shuffles of the rows.
void Transpose(Narrow* rows) {
  for (int round = 0; round < 3; ++round) {
    Narrow mixed[8];
    for (int k = 0; k < 4; ++k) {
      mixed[2 * k] = __builtin_shufflevector(rows[k], rows[k + 4], 0, 8, 1, 9, 2, 10, 3, 11);
      mixed[2 * k + 1] = __builtin_shufflevector(rows[k], rows[k + 4], 4, 12, 5, 13, 6, 14, 7, 15);
    }
    for (int k = 0; k < 8; ++k) rows[k] = mixed[k];
  }
}

Narrow LoadChroma(const int16_t* samples, int count) {
  if (count == 8) return *reinterpret_cast<const Narrow*>(samples);
  const HalfNarrow half = *reinterpret_cast<const HalfNarrow*>(samples);
  return __builtin_shufflevector(half, half, 0, 0, 1, 1, 2, 2, 3, 3);
}

}  // namespace

void JpegIdct(JpegBlock& block) {
  auto* lines = reinterpret_cast<Narrow*>(block.Values);
  Transform(lines);
  Transpose(lines);
  Transform(lines);
}

void JpegFlatIdct(JpegBlock& block) {
  const auto pass = [](int value) { return value * static_cast<int>(Root) >> FractionBits >> 1; };
  const auto level = static_cast<int16_t>(pass(pass(block.Values[0][0])));
  for (auto& row : block.Values) std::ranges::fill(row, level);
}

void JpegYCbCrToRgb(uint32_t* pixels, const int16_t* luminance, const int16_t* blue, const int16_t* red,
                    int chromaCount) {
  const Wide y = WIDEN(*reinterpret_cast<const Narrow*>(luminance) + 128);
  const Wide cb = WIDEN(LoadChroma(blue, chromaCount));
  const Wide cr = WIDEN(LoadChroma(red, chromaCount));
  const Wide channels[] = {y + (((cb * 5638 >> 3) + cb * 28190) >> FractionBits),
                           y + ((cb * -5638 - cr * 11700) >> FractionBits), y + (cr * 23400 >> FractionBits)};
  Wide packed{};
  for (int k = 0; k < 3; ++k) {
    packed |= __builtin_elementwise_min(__builtin_elementwise_max(channels[k], Wide{}), Wide{} + 255) << (8 * k);
  }
  __builtin_memcpy(pixels, &packed, sizeof(packed));
}

}  // namespace foyer
