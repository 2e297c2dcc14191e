#include "graphics/raster/Primitives.h"

#include <algorithm>

namespace foyer {
namespace {

constexpr int Abs(int value) { return value < 0 ? -value : value; }
constexpr Point Transposed(Point point) { return {point.Y, point.X}; }

/// The top left and bottom right pixels of a rectangle.
struct Edges {
  explicit Edges(Rect area) : Left(area.X), Top(area.Y), Right(area.Right() - 1), Bottom(area.Bottom() - 1) {}

  int Left, Top, Right, Bottom;
};

/// Quarter circles around the corners of `centers`, by the midpoint method.
void DrawCircleQuadrants(Canvas canvas, Edges centers, int radius, Corners quadrants, Color color) {
  const auto plot = [&](int dx, int dy) {
    if (Has(quadrants, Corners::TopLeft)) DrawPoint(canvas, {centers.Left - dx, centers.Top - dy}, color);
    if (Has(quadrants, Corners::TopRight)) DrawPoint(canvas, {centers.Right + dx, centers.Top - dy}, color);
    if (Has(quadrants, Corners::BottomLeft)) DrawPoint(canvas, {centers.Left - dx, centers.Bottom + dy}, color);
    if (Has(quadrants, Corners::BottomRight)) DrawPoint(canvas, {centers.Right + dx, centers.Bottom + dy}, color);
  };
  for (int x = 0, y = radius, error = -radius; y >= x;) {
    plot(y, x);
    plot(x, y);
    error += 2 * x++ + 1;
    if (error >= 0) error -= 2 * --y;
  }
}

/// The four sides of a rectangle, each ending `gap` pixels short of the given corners.
void DrawSides(Canvas canvas, Rect area, int gap, Corners corners, Color color) {
  const auto gapAt = [&](Corners corner) { return Has(corners, corner) ? gap : 0; };
  const int topLeft = gapAt(Corners::TopLeft);
  const int topRight = gapAt(Corners::TopRight);
  const int bottomLeft = gapAt(Corners::BottomLeft);
  const int bottomRight = gapAt(Corners::BottomRight);
  const Edges edges(area);
  DrawHLine(canvas, {edges.Left + topLeft, edges.Top}, area.Width - topLeft - topRight, color);
  DrawHLine(canvas, {edges.Left + bottomLeft, edges.Bottom}, area.Width - bottomLeft - bottomRight, color);
  DrawVLine(canvas, {edges.Left, edges.Top + topLeft}, area.Height - topLeft - bottomLeft, color);
  DrawVLine(canvas, {edges.Right, edges.Top + topRight}, area.Height - topRight - bottomRight, color);
}

int Luminance(Pixel pixel) {
  const auto channel = [pixel](int shift) { return static_cast<int>(pixel >> shift & 0xFF); };
  return 299 * channel(16) + 587 * channel(8) + 114 * channel(0);
}

/// Tints a pixel that lies `distance` 255ths of a pixel from the ideal line.
void ShadeNearLine(Canvas canvas, Point at, Color color, int distance) {
  Pixel* pixel = canvas.Find(at);
  if (pixel == nullptr) return;
  const int lightness = Luminance(color) < Luminance(*pixel) ? distance : 255 - distance;
  const auto shade = [lightness](int line, int ground) {
    return std::min(line, ground) + Abs(line - ground) * lightness / 255;
  };
  *pixel = Recolored(*pixel, CombineChannels(color, *pixel, shade));
}

/// How many pixels, from `from` on in steps of `step`, are inside the view and not in the boundary colour.
int CountFreePixels(PixelView pixels, Point from, Point step, int limit, Color boundary) {
  int count = 0;
  for (; count < limit; ++count, from = from + step) {
    const Pixel* pixel = pixels.Find(from);
    if (pixel == nullptr || !ColorDiffers(*pixel, boundary)) break;
  }
  return count;
}

/// A fill needs this many rows inside its outline.
constexpr int MinimumFillRows = 2;

}  // namespace

void DrawPoint(Canvas canvas, Point at, Color color) {
  if (Pixel* pixel = canvas.Find(at)) *pixel = Recolored(*pixel, color);
}

void FillRect(Canvas canvas, Rect area, Color color) {
  const Canvas region = canvas.Region(area);
  for (int y = 0; y < region.Height(); ++y) {
    for (Pixel& pixel : region.Row(y)) pixel = Recolored(pixel, color);
  }
}

void DrawHLine(Canvas canvas, Point from, int length, Color color) {
  FillRect(canvas, Rect::At(from, {length, 1}), color);
}

void DrawVLine(Canvas canvas, Point from, int length, Color color) {
  FillRect(canvas, Rect::At(from, {1, length}), color);
}

void DrawLine(Canvas canvas, Point from, Point to, Color color) {
  DrawPoint(canvas, from, color);
  DrawPoint(canvas, to, color);

  const bool steep = Abs(to.Y - from.Y) > Abs(to.X - from.X);
  if (steep) {
    from = Transposed(from);
    to = Transposed(to);
  }
  if (from.X > to.X) std::swap(from, to);

  const int dx = to.X - from.X;
  const int dy = Abs(to.Y - from.Y);
  const int step = from.Y < to.Y ? 1 : -1;
  int error = dx / 2;
  for (Point at = from; at.X < to.X; ++at.X) {
    DrawPoint(canvas, steep ? Transposed(at) : at, color);
    error -= dy;
    if (error < 0) {
      at.Y += step;
      error += dx;
    }
  }
}

// Wu's method: the line advances along its longer axis, and its ink is shared by two pixels across it.
void DrawAntiAliasedLine(Canvas canvas, Point from, Point to, Color color) {
  if (from.Y > to.Y) std::swap(from, to);
  const int dx = Abs(to.X - from.X);
  const int dy = to.Y - from.Y;
  if (dx == 0 || dy == 0 || dx == dy) return DrawLine(canvas, from, to, color);

  Point along = {to.X > from.X ? 1 : -1, 0};
  Point across = {0, 1};
  if (dy > dx) std::swap(along, across);
  const int length = std::max(dx, dy);
  const auto slope = static_cast<uint16_t>((int64_t{std::min(dx, dy)} << 16) / length);

  DrawPoint(canvas, from, color);
  Point at = from;
  uint16_t fraction = 0;
  for (int i = 1; i < length; ++i) {
    if (__builtin_add_overflow(fraction, slope, &fraction)) at = at + across;
    at = at + along;
    ShadeNearLine(canvas, at, color, fraction >> 8);
    ShadeNearLine(canvas, at + across, color, 255 - (fraction >> 8));
  }
  DrawPoint(canvas, to, color);
}

void DrawRect(Canvas canvas, Rect area, Color color) { DrawSides(canvas, area, 0, Corners::All, color); }

void DrawRoundRect(Canvas canvas, Rect area, int radius, Color color, Corners rounded) {
  if (radius < 1) return DrawRect(canvas, area, color);
  DrawCircleQuadrants(canvas, Edges(area.Inset(radius)), radius, rounded, color);
  DrawSides(canvas, area, radius, rounded, color);
}

void DrawChamferedRect(Canvas canvas, Rect area, int cut, Color color) {
  cut = std::max(cut, 0);
  const Edges edges(area);
  DrawDiagonalCorner(canvas, {edges.Left, edges.Top}, cut, Corners::TopLeft, color);
  DrawDiagonalCorner(canvas, {edges.Right, edges.Top}, cut, Corners::TopRight, color);
  DrawDiagonalCorner(canvas, {edges.Left, edges.Bottom}, cut, Corners::BottomLeft, color);
  DrawDiagonalCorner(canvas, {edges.Right, edges.Bottom}, cut, Corners::BottomRight, color);
  DrawSides(canvas, area, cut, Corners::All, color);
}

void DrawDiagonalCorner(Canvas canvas, Point at, int length, Corners corner, Color color) {
  const int inwardX = Has(corner, Corners::TopLeft | Corners::BottomLeft) ? 1 : -1;
  const int inwardY = Has(corner, Corners::Top) ? 1 : -1;
  for (int i = 0; i < length; ++i) {
    DrawPoint(canvas, at + Point{inwardX * (length - 1 - std::min(i, length - 2)), inwardY * std::max(i, 1)}, color);
  }
}

void DrawTriangle(Canvas canvas, Point first, Point second, Point third, Color color) {
  DrawLine(canvas, first, second, color);
  DrawLine(canvas, second, third, color);
  DrawLine(canvas, third, first, color);
}

void DrawCrossMark(Canvas canvas, Color color) {
  const int right = canvas.Width() - 1;
  const int bottom = canvas.Height() - 1;
  DrawLine(canvas, {1, 1}, {right - 1, bottom - 1}, color);
  DrawLine(canvas, {1, 0}, {right, bottom - 1}, color);
  DrawLine(canvas, {0, 1}, {right - 1, bottom}, color);
  DrawLine(canvas, {right - 1, 1}, {1, bottom - 1}, color);
  DrawLine(canvas, {right - 1, 0}, {0, bottom - 1}, color);
  DrawLine(canvas, {right, 1}, {1, bottom}, color);
}

Rect SpanInsideOutline(PixelView pixels, Rect area, Color boundary) {
  // The centre pixel belongs to the searches up and left.
  const Point center = area.Center();
  const Point next = center + Point{1, 1};
  const int left = CountFreePixels(pixels, center, {-1, 0}, next.X - area.X, boundary);
  const int up = CountFreePixels(pixels, center, {0, -1}, next.Y - area.Y, boundary);
  const int right = CountFreePixels(pixels, {next.X, center.Y}, {1, 0}, area.Right() - next.X, boundary);
  const int down = CountFreePixels(pixels, {center.X, next.Y}, {0, 1}, area.Bottom() - next.Y, boundary);
  return {next.X - left, next.Y - up, left + right, up + down};
}

void FillRowInsideOutline(Canvas canvas, Rect area, int y, Color fill, Color boundary) {
  const int next = area.Center().X + 1;
  const int left = CountFreePixels(canvas, {next - 1, y}, {-1, 0}, next - area.X, boundary);
  const int right = CountFreePixels(canvas, {next, y}, {1, 0}, area.Right() - next, boundary);
  DrawHLine(canvas, {next - left, y}, left + right, fill);
}

void FillInsideOutline(Canvas canvas, Rect area, Color fill, Color boundary) {
  const Rect span = SpanInsideOutline(canvas, area, boundary);
  if (span.Height < MinimumFillRows) return;
  for (int y = span.Y; y < span.Bottom(); ++y) FillRowInsideOutline(canvas, area, y, fill, boundary);
}

void FillInsideOutlineTwoTone(Canvas canvas, Color start, Color increment, Color boundary, FillDirection direction) {
  const Rect span = SpanInsideOutline(canvas, canvas.Bounds(), boundary);
  if (span.Height < MinimumFillRows) return;
  const auto grow = [](int channel, int step) { return channel + step <= 255 ? channel + step : channel; };
  Color color = start;
  for (int i = 0; i < span.Height; ++i) {
    const int y = direction == FillDirection::Down ? span.Y + i : span.Bottom() - 1 - i;
    FillRowInsideOutline(canvas, canvas.Bounds(), y, color, boundary);
    color = CombineChannels(color, increment, grow);
  }
}

EFI_STATUS FloodFillFromCenter(Canvas canvas, Color fill, Color boundary) {
  Vector<Point> pending;
  const auto visit = [&](Point at) {
    Pixel* pixel = canvas.Find(at);
    if (pixel == nullptr || !ColorDiffers(*pixel, boundary) || !ColorDiffers(*pixel, fill)) return EFI_SUCCESS;
    *pixel = Recolored(*pixel, fill);
    return pending.Append(at);
  };
  TRY(visit(canvas.Bounds().Center()));
  while (!pending.empty()) {
    const Point at = pending.back();
    pending.Truncate(pending.size() - 1);
    for (const Point step : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) TRY(visit(at + step));
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
