// Pixels in pool, and the views through which they are read and painted. Everything that paints clips to its view.
#pragma once

#include "core/lib/Vector.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace foyer {

/// A borrowed rectangle of pixels. A default-made one is empty.
template <typename P>
class BasicPixelView {
 public:
  constexpr BasicPixelView() = default;
  constexpr BasicPixelView(P* first, Extent size, int stride) : first_(first), size_(size), stride_(stride) {}

  constexpr operator BasicPixelView<const Pixel>() const
    requires(!std::is_const_v<P>)
  {
    return {first_, size_, stride_};
  }

  constexpr int Width() const { return size_.Width; }
  constexpr int Height() const { return size_.Height; }
  constexpr Extent Size() const { return size_; }
  constexpr Rect Bounds() const { return Rect::At({}, size_); }
  constexpr bool Empty() const { return size_.Empty(); }

  /// Empty for a row outside the view.
  constexpr std::span<P> Row(int y) const {
    if (y < 0 || y >= Height()) return {};
    return {first_ + static_cast<ptrdiff_t>(y) * stride_, static_cast<size_t>(Width())};
  }

  /// Null for a point outside the view.
  constexpr P* Find(Point at) const { return IsPointInRect(Bounds(), at) ? &Row(at.Y)[at.X] : nullptr; }

  /// The part of `area` that lies inside, as a view whose origin is that part's top left corner.
  constexpr BasicPixelView Region(Rect area) const {
    area = area.Intersect(Bounds());
    return area.Empty() ? BasicPixelView() : BasicPixelView(Find(area.Origin()), area.Size(), stride_);
  }

 private:
  P* first_ = nullptr;
  Extent size_;
  int stride_ = 0;
};

using PixelView = BasicPixelView<const Pixel>;
using Canvas = BasicPixelView<Pixel>;

/// Owns rows of pixels without gaps, and converts to either view. A default-made one is empty.
class PixelBuffer {
 public:
  constexpr PixelBuffer() = default;
  PixelBuffer(PixelBuffer&& other) noexcept
      : pixels_(std::move(other.pixels_)), size_(std::exchange(other.size_, {})) {}
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;

  /// For a buffer whose every pixel is about to be written. A size without area gives the empty buffer.
  static Result<PixelBuffer> Uninitialized(Extent size);
  static Result<PixelBuffer> Copy(PixelView source);

  int Width() const { return size_.Width; }
  int Height() const { return size_.Height; }
  Extent Size() const { return size_; }
  Rect Bounds() const { return Rect::At({}, size_); }
  bool Empty() const { return size_.Empty(); }
  Pixel* data() { return pixels_.data(); }

  Canvas View() { return {pixels_.data(), size_, size_.Width}; }
  PixelView View() const { return {pixels_.data(), size_, size_.Width}; }
  operator Canvas() & { return View(); }
  operator PixelView() const { return View(); }

 private:
  Vector<Pixel> pixels_;
  Extent size_;
};

Result<PixelBuffer> AllocatePixelBuffer(Extent size, Pixel fill = TransparentColorKey);

/// Sets every pixel, alpha included.
void ClearCanvas(Canvas canvas, Pixel fill = TransparentColorKey);

}  // namespace foyer
