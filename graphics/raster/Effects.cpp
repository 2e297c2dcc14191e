#include "graphics/raster/Effects.h"

#include <algorithm>

#include "graphics/raster/Blit.h"
#include "graphics/raster/Primitives.h"

namespace foyer {
namespace {

/// Sums of blue, red and green, each in 16 bits of one number, so that one addition serves all three.
using ChannelSums = uint64_t;

constexpr ChannelSums Spread(Pixel pixel) { return (pixel & 0xFF00FF) | ChannelSums{pixel & 0xFF00} << 24; }

/// Divides sums by a count of up to 25 pixels, exactly, through a multiplication.
class Averager {
 public:
  explicit Averager(int count) : reciprocal_((1U << Shift) / static_cast<uint32_t>(count) + 1) {}

  Color operator()(ChannelSums sums) const { return Divide(sums) | Divide(sums >> 16) << 16 | Divide(sums >> 32) << 8; }

 private:
  static constexpr int Shift = 20;

  uint32_t Divide(ChannelSums sum) const { return static_cast<uint16_t>(sum) * reciprocal_ >> Shift; }

  uint32_t reciprocal_;
};

/// How many of the positions within `radius` of `center` lie in 0 to `length` - 1.
constexpr int WindowLength(int center, int radius, int length) {
  return std::min(center + radius, length - 1) - std::max(center - radius, 0) + 1;
}

/// Writes one blurred row from the sums of the window's `rows` rows. `columns` has `radius` zeros at either end.
void AverageColumns(std::span<Pixel> row, std::span<const ChannelSums> columns, int radius, int rows) {
  const int width = static_cast<int>(row.size());
  const int diameter = 2 * radius;
  const Averager inside((diameter + 1) * rows);
  ChannelSums window = 0;
  for (int x = 0; x < diameter; ++x) window += columns[x];

  const auto average = [&](int x, Averager averager) {
    window += columns[x + diameter];
    row[x] = (row[x] & ~ColorMask) | averager(window);
    window -= columns[x];
  };
  int x = 0;
  for (; x < std::min(radius, width); ++x) average(x, Averager(WindowLength(x, radius, width) * rows));
  for (; x < width - radius; ++x) average(x, inside);
  for (; x < width; ++x) average(x, Averager(WindowLength(x, radius, width) * rows));
}

bool IsTransparent(Pixel pixel) { return IsColorKey(pixel) || AlphaOf(pixel) == 0; }

/// The average around a pixel, in which a transparent neighbour has a fifth of its brightness.
Color SmoothedColor(PixelView pixels, Point at) {
  const PixelView around = pixels.Region({at.X - 1, at.Y - 1, 3, 3});
  const auto fifth = [](int channel, int) { return channel / 5; };
  ChannelSums sums = 0;
  for (int y = 0; y < around.Height(); ++y) {
    for (const Pixel pixel : around.Row(y))
      sums += Spread(IsTransparent(pixel) ? CombineChannels(pixel, 0, fifth) : pixel);
  }
  return Averager(around.Width() * around.Height())(sums);
}

/// The outline of a popup lies this far inside its window.
constexpr int ShadowBefore = 9;
constexpr int ShadowAfter = 14;

// The alphas of the shadow's bands, from the outline outwards. The light comes from the top left.
constexpr int BottomRamp[] = {180, 150, 150, 150, 120, 90, 60, 50, 30, 20};
constexpr int TopRamp[] = {150, 120, 90, 60, 50, 30, 20};
constexpr int LeftRamp[] = {180, 150, 120, 90, 60, 50, 30};
constexpr auto& RightRamp = BottomRamp;

constexpr Rect ShadowOutline(Extent window) {
  constexpr int Margins = ShadowBefore + ShadowAfter;
  return {ShadowBefore, ShadowBefore, window.Width - Margins, window.Height - Margins};
}

void Darken(Canvas window, Rect area, int alpha) { BlendRect(window, area, Colors::Black, alpha); }

/// A row of the top or bottom band, `step` rows away from the outline. It widens as it moves out.
constexpr Rect BandRow(Rect outline, int y, int step) {
  return {outline.X + 1 - step, y, outline.Width - 2 + 2 * step, 1};
}

/// The two-pixel stairs on which a band turns its corners, `stair` rows from `row` towards the popup.
constexpr Rect LeftStair(Rect row, int stair, int direction) {
  return {row.X - stair, row.Y + stair * direction, 2, 1};
}
constexpr Rect RightStair(Rect row, int stair, int direction) {
  return {row.Right() - 2 + stair, row.Y + stair * direction, 2, 1};
}

void DrawBottomShadow(Canvas window, Rect outline) {
  constexpr int LeftSteps = std::ssize(LeftRamp);
  for (int step = 0; step < std::ssize(BottomRamp); ++step) {
    const Rect row = BandRow(outline, outline.Bottom() + step, step);
    if (row.Empty()) continue;
    const int alpha = BottomRamp[step];
    // Where the left band has ended, the rows fall back to round the corner off.
    const int skipped = 2 * std::max(step - LeftSteps + 1, 0);
    Darken(window, {row.X + skipped, row.Y, row.Width - skipped, 1}, alpha);
    for (const int stair : {1, 2}) {
      if (step < LeftSteps) {
        const auto [weaker, stronger] = std::minmax(alpha, LeftRamp[step]);
        Darken(window, LeftStair(row, stair, -1), stronger - stair * ((stronger - weaker) / 3));
      }
      Darken(window, RightStair(row, stair, -1), alpha);
    }
  }
}

void DrawTopShadow(Canvas window, Rect outline) {
  for (int step = 0; step < std::ssize(TopRamp); ++step) {
    const Rect row = BandRow(outline, outline.Y - 1 - step, step);
    Darken(window, row, TopRamp[step]);
    for (const int stair : {1, 2}) Darken(window, LeftStair(row, stair, 1), TopRamp[step]);
    for (const int stair : {1, 2, 3, 4, 5}) Darken(window, RightStair(row, stair, 1), TopRamp[step]);
  }
}

void DrawSideShadows(Canvas window, Rect outline) {
  const auto column = [&](int x, int top, int step) { return Rect{x, top, 1, outline.Bottom() - 2 + step - top}; };
  for (int step = 0; step < std::ssize(LeftRamp); ++step) {
    Darken(window, column(outline.X - 1 - step, outline.Y + 2 - step, step), LeftRamp[step]);
  }
  for (int step = 0; step < std::ssize(RightRamp); ++step) {
    const int top = outline.Y + std::min(3 + step, 8 - step);
    Darken(window, column(outline.Right() + step, top, step), RightRamp[step]);
  }
}

}  // namespace

// The window slides: a row that enters it is added to the sums of the columns, and one that leaves is taken off.
EFI_STATUS BoxBlur(Canvas canvas, BlurKernel kernel) {
  if (canvas.Empty()) return EFI_SUCCESS;
  const int radius = std::to_underlying(kernel) / 2;
  auto padded = TRY(Vector<ChannelSums>::WithSize(static_cast<size_t>(canvas.Width()) + 2 * radius));
  const std::span<ChannelSums> columns = padded.Span().subspan(radius, canvas.Width());
  // The rows that have been overwritten but are still in the window, as they were. It starts out black.
  PixelBuffer history = TRY(AllocatePixelBuffer({canvas.Width(), radius + 1}, Colors::Black));

  const auto enter = [&](int y) {
    const std::span<const Pixel> row = canvas.Row(y);
    for (size_t x = 0; x < row.size(); ++x) columns[x] += Spread(row[x]);
  };
  for (int y = 0; y < radius; ++y) enter(y);
  for (int y = 0; y < canvas.Height(); ++y) {
    enter(y + radius);
    const std::span<Pixel> row = canvas.Row(y);
    const std::span<Pixel> leaving = history.View().Row(y % history.Height());
    for (size_t x = 0; x < row.size(); ++x) columns[x] -= Spread(std::exchange(leaving[x], row[x]));
    AverageColumns(row, padded, radius, WindowLength(y, radius, canvas.Height()));
  }
  return EFI_SUCCESS;
}

EFI_STATUS BlurBufferRegion(Canvas canvas, Rect area) { return BoxBlur(canvas.Region(area), BlurKernel::Box3x3); }

EFI_STATUS SmoothBitmapEdges(Canvas canvas) {
  const PixelBuffer before = TRY(PixelBuffer::Copy(canvas));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (!IsTransparent(canvas.Row(y)[x])) DrawPoint(canvas, {x, y}, SmoothedColor(before, {x, y}));
    }
  }
  return EFI_SUCCESS;
}

void DrawDropShadow(Canvas window) {
  // The two further pixels inside each cut corner make it look round.
  const Rect outline = ShadowOutline(window.Size());
  DrawChamferedRect(window, outline, 2, Colors::Black);
  for (const int y : {outline.Y + 1, outline.Bottom() - 2}) {
    for (const int x : {outline.X + 2, outline.Right() - 3}) DrawPoint(window, {x, y}, Colors::Black);
  }
  for (const int y : {outline.Y + 2, outline.Bottom() - 3}) {
    for (const int x : {outline.X + 1, outline.Right() - 2}) DrawPoint(window, {x, y}, Colors::Black);
  }
}

void DrawRoundedDropShadow(Canvas window) {
  const Rect outline = ShadowOutline(window.Size());
  DrawBottomShadow(window, outline);
  DrawTopShadow(window, outline);
  DrawSideShadows(window, outline);
}

}  // namespace foyer
