// Points, sizes and rectangles, in pixels. They are signed, and may lie partly or wholly outside what they are drawn
// on.
#pragma once

namespace foyer {

struct Point {
  int X = 0;
  int Y = 0;

  constexpr bool operator==(const Point&) const = default;
  constexpr Point operator+(Point other) const { return {X + other.X, Y + other.Y}; }
  constexpr Point operator-(Point other) const { return {X - other.X, Y - other.Y}; }
};

struct Extent {
  int Width = 0;
  int Height = 0;

  constexpr bool operator==(const Extent&) const = default;
  constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
};

struct Rect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;

  static constexpr Rect At(Point origin, Extent size) { return {origin.X, origin.Y, size.Width, size.Height}; }

  constexpr bool operator==(const Rect&) const = default;
  constexpr Point Origin() const { return {X, Y}; }
  constexpr Extent Size() const { return {Width, Height}; }
  /// The first column and row that are no longer inside.
  constexpr int Right() const { return X + Width; }
  constexpr int Bottom() const { return Y + Height; }
  constexpr Point Center() const { return {X + Width / 2, Y + Height / 2}; }
  constexpr bool Empty() const { return Size().Empty(); }

  constexpr Rect MovedBy(Point offset) const { return At(Origin() + offset, Size()); }
  /// Smaller by `margin` on every side.
  constexpr Rect Inset(int margin) const { return {X + margin, Y + margin, Width - 2 * margin, Height - 2 * margin}; }
  /// Where something of this size starts when it is centred in the rectangle.
  constexpr Point Centered(Extent size) const { return {X + (Width - size.Width) / 2, Y + (Height - size.Height) / 2}; }

  /// The part that lies in both; all zeros when there is none.
  constexpr Rect Intersect(Rect other) const {
    const int left = X > other.X ? X : other.X;
    const int top = Y > other.Y ? Y : other.Y;
    const int right = Right() < other.Right() ? Right() : other.Right();
    const int bottom = Bottom() < other.Bottom() ? Bottom() : other.Bottom();
    return left < right && top < bottom ? Rect{left, top, right - left, bottom - top} : Rect{};
  }

  /// The smallest rectangle around both.
  constexpr Rect Union(Rect other) const {
    if (Empty() || other.Empty()) return Empty() ? other : *this;
    const int left = X < other.X ? X : other.X;
    const int top = Y < other.Y ? Y : other.Y;
    const int right = Right() > other.Right() ? Right() : other.Right();
    const int bottom = Bottom() > other.Bottom() ? Bottom() : other.Bottom();
    return {left, top, right - left, bottom - top};
  }
};

constexpr bool IsPointInRect(Rect rect, Point point) {
  return point.X >= rect.X && point.X < rect.Right() && point.Y >= rect.Y && point.Y < rect.Bottom();
}

/// The pixel size that a font is scaled to.
struct FontSize {
  int Width = 0;
  int Height = 0;

  constexpr bool operator==(const FontSize&) const = default;
  /// The distance between the lines of a text.
  constexpr int LineHeight() const { return Height + 6; }
};

}  // namespace foyer
