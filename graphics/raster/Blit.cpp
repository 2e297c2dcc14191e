/*
 * Copies and blends rectangles of pixels. `Overlap` cuts a source and a destination to their
 * common part; copies then move whole rows, while blends hand `Combine` an operation to run on
 * four pixels at a time. Those operations are built from masks and `Blend`, and take the alpha
 * byte of the result from the destination.
 */
#include "graphics/raster/Blit.h"

namespace foyer {
namespace {

/// Four pixels in one SSE2 register, and the same bits as eight 16-bit numbers.
using Quad = uint32_t __attribute__((vector_size(16)));
using Words = uint16_t __attribute__((vector_size(16)));
constexpr size_t QuadPixels = sizeof(Quad) / sizeof(Pixel);

bool IsZero(Quad quad) {
  using Halves = uint64_t __attribute__((vector_size(16)));
  const auto halves = __builtin_bit_cast(Halves, quad);
  return (halves[0] | halves[1]) == 0;
}

Words AsWords(Quad quad) { return __builtin_bit_cast(Words, quad); }
Quad AsQuad(Words words) { return __builtin_bit_cast(Quad, words); }

/// Exact, with truncation, for every product of two bytes.
Words DivideBy255(Words value) { return (value + 1 + (value >> 8)) >> 8; }

/// The bits of `source` where `mask` has them, and those of `destination` elsewhere.
Quad Select(Quad mask, Quad source, Quad destination) { return (source & mask) | (destination & ~mask); }

/// All ones for the pixels that are not in the key colour.
Quad NotKey(Quad pixels) { return __builtin_bit_cast(Quad, (pixels & ColorMask) != TransparentColorKey); }

/// `AlphaBlendPixel`, on blue and red in one pass and on green in another.
Quad Blend(Quad source, Quad destination, Quad alpha) {
  // Most of a text layer is transparent.
  if (IsZero(alpha)) return destination;
  // Puts a pixel's alpha, which must be 0 to 255, into both of its words. The weights then add up
  // to 255, so a sum of products is at most 65025 and fits 16 bits: 200 over 100 at alpha 128
  // gives 38300, which divides to 150.
  const Words over = AsWords(alpha | alpha << 16);
  const Words under = 255 - over;
  const Words even = DivideBy255((AsWords(source) & 0xFF) * over + (AsWords(destination) & 0xFF) * under);
  const Words odd = DivideBy255((AsWords(source) >> 8) * over + (AsWords(destination) >> 8) * under);
  return Select(Quad{} + ColorMask, AsQuad(even | odd << 8), destination);
}

/// The parts of a destination, and of a source placed on it, that lie on each other.
struct Overlap {
  // Seen from the source, the destination starts at `-at`. A source 10 pixels wide at X = -3 on a
  // wider destination gives destination columns 0 to 6 and source columns 3 to 9.
  Overlap(Canvas destination, Point at, PixelView source)
      : To(destination.Region(Rect::At(at, source.Size()))),
        From(source.Region(Rect::At(Point{} - at, destination.Size()))) {}

  Canvas To;
  PixelView From;
};

template <typename Operation>
void Combine(const Overlap& overlap, Operation operation) {
  const auto combine = [&](Pixel* to, const Pixel* from, size_t count) {
    // Copying into registers spares the rows any alignment, and for a single pixel the other three
    // lanes stay zero. A row of 7 takes one group and three single pixels, so nothing beyond its
    // end is touched.
    Quad source = {};
    Quad destination = {};
    __builtin_memcpy(&source, from, count * sizeof(Pixel));
    __builtin_memcpy(&destination, to, count * sizeof(Pixel));
    destination = operation(source, destination);
    __builtin_memcpy(to, &destination, count * sizeof(Pixel));
  };
  const auto width = static_cast<size_t>(overlap.To.Width());
  for (int y = 0; y < overlap.To.Height(); ++y) {
    Pixel* to = overlap.To.Row(y).data();
    const Pixel* from = overlap.From.Row(y).data();
    size_t x = 0;
    for (; x + QuadPixels <= width; x += QuadPixels) combine(to + x, from + x, QuadPixels);
    for (; x < width; ++x) combine(to + x, from + x, 1);
  }
}

}  // namespace

Result<PixelBuffer> ReadPixelRect(PixelView source, Rect area) {
  PixelBuffer made = TRY(PixelBuffer::Uninitialized(area.Size()));
  // An area inside the source is overwritten completely, so only one that reaches beyond it needs
  // clearing first.
  if (area.Intersect(source.Bounds()) != area) ClearCanvas(made);
  ReadPixelRect(made, source, area.Origin());
  return made;
}

void ReadPixelRect(Canvas destination, PixelView source, Point from) {
  // The source pixel at `from` must land on the destination's origin, hence the negated point.
  WritePixelRect(destination, Point{} - from, source);
}

void WritePixelRect(Canvas destination, Point at, PixelView source) {
  const Overlap overlap(destination, at, source);
  for (int y = 0; y < overlap.To.Height(); ++y) {
    // Unlike a memcpy, this lets a row be shifted sideways within one buffer.
    __builtin_memmove(overlap.To.Row(y).data(), overlap.From.Row(y).data(), overlap.To.Row(y).size_bytes());
  }
}

void BlendPixelRect(Canvas destination, Point at, PixelView source, bool blend) {
  if (blend) {
    ComposeLayer(destination, at, source, {.PerPixelAlpha = true});
  } else {
    WritePixelRect(destination, at, source);
  }
}

void ComposeLayer(Canvas destination, Point at, PixelView source, Blending blending) {
  if (blending.Alpha <= 0) return;
  const Overlap overlap(destination, at, source);
  const Quad colors = Quad{} + ColorMask;
  const Quad alpha = Quad{} + static_cast<uint32_t>(blending.Alpha);
  // Larger values count as opaque too and take branches that do not use `alpha`, which keeps the
  // weight for `Blend` in range.
  const bool opaque = blending.Alpha >= OpaqueAlpha;

  if (blending.PerPixelAlpha && opaque) {
    Combine(overlap, [](Quad from, Quad to) { return Blend(from, to, from >> 24); });
  } else if (blending.PerPixelAlpha) {
    Combine(overlap, [=](Quad from, Quad to) {
      // Each alpha sits in the low word of its pixel with 0 in the high one, so 128 times 128 is
      // 16384, which divides to 64.
      return Blend(from, to, AsQuad(DivideBy255(AsWords(from >> 24) * AsWords(alpha))));
    });
  } else if (blending.KeyTransparent && opaque) {
    Combine(overlap, [=](Quad from, Quad to) { return Select(colors & NotKey(from), from, to); });
  } else if (blending.KeyTransparent) {
    // Pixels in the key colour get alpha 0, which leaves the destination as it is.
    Combine(overlap, [=](Quad from, Quad to) { return Blend(from, to, alpha & NotKey(from)); });
  } else if (opaque) {
    Combine(overlap, [=](Quad from, Quad to) { return Select(colors, from, to); });
  } else {
    Combine(overlap, [=](Quad from, Quad to) { return Blend(from, to, alpha); });
  }
}

void BlendRect(Canvas canvas, Rect area, Color color, int alpha) {
  const Canvas region = canvas.Region(area);
  const Quad source = Quad{} + color;
  const Quad weight = Quad{} + static_cast<uint32_t>(alpha);
  // The region serves as its own source only to give the size, as the operation ignores those
  // pixels. `alpha` is not clamped on the way, so callers must keep it within 0 to 255.
  Combine({region, {}, region}, [=](Quad, Quad to) { return Blend(source, to, weight); });
}

}  // namespace foyer
