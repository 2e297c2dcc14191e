#include "graphics/raster/Shapes.h"

#include <algorithm>

#include "core/lib/FunctionRef.h"
#include "graphics/raster/Blit.h"
#include "graphics/raster/Gradient.h"
#include "graphics/raster/Primitives.h"

namespace foyer {
namespace {

void DrawOutline(Canvas canvas, Rect area, ShapeStyle style, int radius, Color color) {
  if (Has(style, ShapeStyle::Rectangle)) {
    DrawRect(canvas, area, color);
  } else if (Has(style, ShapeStyle::Rounded)) {
    DrawRoundRect(canvas, area, radius, color);
  } else if (Has(style, ShapeStyle::RoundedTop)) {
    DrawRoundRect(canvas, area, radius, color, Corners::Top);
  } else if (Has(style, ShapeStyle::RoundedBottom)) {
    DrawRoundRect(canvas, area, radius, color, Corners::Bottom);
  }
}

Color BoundaryOf(const Shape& shape) {
  return Has(shape.Style, ShapeStyle::InnerOutline) ? shape.Inner : shape.Outline;
}

/// Paints the outlines and the plain fills. Answers whether the inside is still to be filled.
bool DrawPlainParts(Canvas canvas, Rect area, const Shape& shape) {
  if (Has(shape.Style, ShapeStyle::Solid)) {
    FillRect(canvas, area, shape.Outline);
    return false;
  }
  DrawOutline(canvas, area, shape.Style, shape.Radius, shape.Outline);
  if (Has(shape.Style, ShapeStyle::InnerOutline)) {
    DrawOutline(canvas, area.Inset(1), shape.Style, shape.Radius - 1, shape.Inner);
  }
  if (!Has(shape.Style, ShapeStyle::Filled)) return true;
  FillInsideOutline(canvas, area, shape.Fill, BoundaryOf(shape));
  return false;
}

/// Gives each of the `count` rows or columns from `first` on its colour.
void ForEachGradientLine(const Shape& shape, int first, int count, FunctionRef<void(int line, Color color)> paint) {
  if (count < 2) return;
  const int last = first + count - 1;
  int start = shape.GradientStart == 0 || shape.GradientStart < first ? first : shape.GradientStart;
  int end = shape.GradientEnd == 0 || shape.GradientEnd > last ? last : shape.GradientEnd;
  if (start > end) {
    start = first;
    end = last;
  }
  Gradient gradient(shape.Fill, shape.SecondFill, end - start + 1);
  for (int line = first; line <= last; ++line) {
    if (line >= start && line <= end) gradient.StepToNextLine();
    paint(line, gradient.Current());
  }
}

Rect GradientSpan(Canvas canvas, Rect area, const Shape& shape) {
  return Has(shape.Style, ShapeStyle::WholeArea) ? area : SpanInsideOutline(canvas, area, BoundaryOf(shape));
}

void FillVerticalGradient(Canvas canvas, Rect area, const Shape& shape) {
  const Rect span = GradientSpan(canvas, area, shape);
  ForEachGradientLine(shape, span.Y, span.Height,
                      [&](int y, Color color) { FillRowInsideOutline(canvas, area, y, color, BoundaryOf(shape)); });
}

/// Paints the top row and repeats it, also over the corners of a rounded outline.
void FillHorizontalGradient(Canvas canvas, Rect area, const Shape& shape) {
  const Rect span = GradientSpan(canvas, area, shape);
  const Rect visible = span.Intersect(canvas.Bounds());
  if (visible.Empty() || span.Width < 2) return;
  ForEachGradientLine(shape, span.X, span.Width, [&](int x, Color color) { DrawPoint(canvas, {x, visible.Y}, color); });
  const PixelView top = canvas.Region({visible.X, visible.Y, visible.Width, 1});
  for (int y = visible.Y + 1; y < visible.Bottom(); ++y) ComposeLayer(canvas, {visible.X, y}, top, {});
}

/// Blends what `draw` paints as one piece, so that pixels which it paints twice are blended once.
void BlendRing(Canvas canvas, int alpha, FunctionRef<void(Canvas)> draw) {
  if (alpha == 0) return;
  Result<PixelBuffer> ring = AllocatePixelBuffer(canvas.Size());
  if (!ring) return;
  draw(*ring);
  ComposeLayer(canvas, {}, *ring, {.KeyTransparent = true, .Alpha = alpha});
}

void DrawInnerGlow(Canvas canvas, Rect frame, int cut, Color color) {
  int step = 0;
  for (const int alpha : {80, 60, 40, 30, 20, 10, 5}) {
    ++step;
    BlendRing(canvas, alpha, [&](Canvas ring) { DrawChamferedRect(ring, frame.Inset(step), cut - step, color); });
  }
}

/// The shadow that the frame throws to the right and downwards: outside it on those sides, inside it on the left.
void DrawDarkShading(Canvas canvas, Rect frame, int cut, Color color) {
  int step = 0;
  for (const int alpha : {120, 30, 15}) {
    ++step;
    const Point corner = {frame.Right() - 1 + step, frame.Bottom() - 1 + step};
    BlendRing(canvas, alpha, [&](Canvas ring) {
      DrawDiagonalCorner(ring, corner, cut + step, Corners::BottomRight, color);
      DrawHLine(ring, {frame.X + cut + step, corner.Y}, frame.Width - 2 * cut - step, color);
      DrawVLine(ring, {corner.X, frame.Y + cut + step}, frame.Height - 2 * cut - step, color);
      DrawVLine(ring, {frame.X + step, frame.Y + 1}, frame.Height - 2, color);
    });
  }
}

int RampLength(AlphaRamp ramp) { return static_cast<int>(std::ranges::find(ramp, 0) - ramp.begin()); }

/// The alpha of ring `index` of a ramp; past its end the ring leaves the canvas as it was.
int RampAlpha(AlphaRamp ramp, int index) { return index < RampLength(ramp) ? ramp[index] : 0; }

/// The top and left edges, after a first whole ring; the later ones shorten towards the bottom right.
void DrawBevelInside(Canvas canvas, Rect frame, int count, const BeveledPanel& panel) {
  for (int j = 1; j <= count; ++j) {
    BlendRing(canvas, RampAlpha(panel.Inside, j - 1), [&](Canvas ring) {
      if (j == 1) {
        DrawRect(ring, frame.Inset(1), panel.FirstRing);
        return;
      }
      const Point corner = {frame.X + j, frame.Y + j};
      DrawHLine(ring, corner, frame.Width - j - 2, panel.BevelEdges);
      DrawVLine(ring, corner, frame.Height - j - 2, panel.BevelEdges);
    });
  }
}

/// The bottom and right edges, one pixel further out at each step, and the corner that joins them.
void DrawBevelOutside(Canvas canvas, Rect frame, const BeveledPanel& panel) {
  const int count = RampLength(panel.Outside);
  const int right = frame.Right() - 1;
  const int bottom = frame.Bottom() - 1;
  for (int j = 1; j <= count; ++j) {
    BlendRing(canvas, RampAlpha(panel.Outside, j - 1), [&](Canvas ring) {
      DrawHLine(ring, {frame.X + 1 + j, bottom + j}, frame.Width - 1 - j, panel.BevelEdges);
      DrawVLine(ring, {right + j, frame.Y + 2 * j}, frame.Height - 2 * j, panel.BevelEdges);
    });
  }
  for (int j = 1; j <= count; ++j) {
    BlendRing(canvas, RampAlpha(panel.Outside, j), [&](Canvas ring) {
      DrawHLine(ring, {frame.Right(), bottom + j}, j - 1, panel.BevelEdges);
      DrawVLine(ring, {right + j, frame.Bottom()}, j, panel.BevelEdges);
    });
  }
}

}  // namespace

void RenderShapeBitmap(Canvas canvas, const Shape& shape) {
  if (!DrawPlainParts(canvas, canvas.Bounds(), shape)) return;
  if (!Has(shape.Style, ShapeStyle::TwoToneDown | ShapeStyle::TwoToneUp)) return;
  const FillDirection direction = Has(shape.Style, ShapeStyle::TwoToneDown) ? FillDirection::Down : FillDirection::Up;
  FillInsideOutlineTwoTone(canvas, shape.Fill, shape.SecondFill, BoundaryOf(shape), direction);
}

Result<PixelBuffer> RenderShapeBitmap(Extent size, const Shape& shape) {
  PixelBuffer pixels = TRY(AllocatePixelBuffer(size));
  RenderShapeBitmap(pixels, shape);
  return pixels;
}

void DrawShapeOnCanvas(Canvas canvas, Rect area, const Shape& shape) {
  ClearCanvas(canvas);
  if (!DrawPlainParts(canvas, area, shape)) return;
  if (Has(shape.Style, ShapeStyle::VerticalGradient)) {
    FillVerticalGradient(canvas, area, shape);
  } else if (Has(shape.Style, ShapeStyle::HorizontalGradient)) {
    FillHorizontalGradient(canvas, area, shape);
  }
}

Result<PixelBuffer> DrawShapeOnCanvas(Extent size, const Shape& shape) {
  PixelBuffer pixels = TRY(PixelBuffer::Uninitialized(size));
  DrawShapeOnCanvas(pixels, pixels.Bounds(), shape);
  return pixels;
}

void DrawTwoToneButtonFace(Canvas canvas, const TwoToneFace& face) {
  const auto drawHalf = [&](int y, int height, Color start, Color end) {
    const Canvas half = canvas.Region({0, y, canvas.Width(), height});
    DrawShapeOnCanvas(
        half, half.Bounds(),
        {.Style = ShapeStyle::VerticalGradient | ShapeStyle::WholeArea, .Fill = start, .SecondFill = end});
  };
  const int middle = canvas.Height() / 2;
  drawHalf(0, middle, face.UpperStart, face.UpperEnd);
  drawHalf(middle, canvas.Height() - middle, face.LowerStart, face.LowerEnd);
  RenderShapeBitmap(canvas, {ShapeStyle::Rectangle | ShapeStyle::InnerOutline, face.Outline, face.Inner});
}

EFI_STATUS DrawGridLines(Canvas canvas, Rect area, GridLines horizontal, GridLines vertical) {
  if (horizontal.Count * horizontal.Pitch > area.Height || vertical.Count * vertical.Pitch > area.Width) {
    return EFI_OUT_OF_RESOURCES;
  }
  for (int i = 1; i <= horizontal.Count; ++i) {
    DrawHLine(canvas, {area.X, area.Y + i * horizontal.Pitch - 1}, area.Width, horizontal.LineColor);
  }
  for (int i = 1; i <= vertical.Count; ++i) {
    DrawVLine(canvas, {area.X + i * vertical.Pitch - 1, area.Y}, area.Height, vertical.LineColor);
  }
  return EFI_SUCCESS;
}

void DrawFramedPanel(Canvas canvas, const FramedPanel& panel) {
  constexpr int ShadingRoom = 3;
  constexpr int SquareMarkInset = 5;
  const bool chamfered = Has(panel.Flags, PanelFlags::Chamfered);
  const int cut = chamfered ? panel.CornerCut : 0;
  const Rect frame = canvas.Bounds().Inset(ShadingRoom);

  DrawChamferedRect(canvas, frame, cut, panel.Frame);
  if (Has(panel.Flags, PanelFlags::InnerGlow)) {
    DrawInnerGlow(canvas, frame, cut, panel.Glow);
  } else if (Has(panel.Flags, PanelFlags::DarkShading)) {
    DrawDarkShading(canvas, frame, cut, panel.Shading);
  }

  const Rect mark = frame.Inset(chamfered ? cut : SquareMarkInset);
  DrawAntiAliasedLine(canvas, mark.Origin(), {mark.Right() - 1, mark.Bottom() - 1}, panel.Mark);
  DrawAntiAliasedLine(canvas, {mark.Right() - 1, mark.Y}, {mark.X, mark.Bottom() - 1}, panel.Mark);
}

EFI_STATUS DrawFramedPanelEx(Canvas canvas, const BeveledPanel& panel) {
  constexpr int PlainMargin = 4;
  const bool bevel = Has(panel.Flags, BevelFlags::Bevel);
  const bool glow = Has(panel.Flags, BevelFlags::InnerGlow);
  const int margin = bevel ? RampLength(panel.Outside) : PlainMargin;
  const int width = canvas.Width();
  const int height = canvas.Height();
  if (2 * margin + 4 > width || 2 * margin + 4 > height) return EFI_OUT_OF_RESOURCES;
  const Rect frame = canvas.Bounds().Inset(margin);
  // Rings that would meet in the middle are left out.
  const int fit = std::min(frame.Width - 2, frame.Height - 2) / 2;

  DrawRect(canvas, frame, panel.Frame);
  if (Has(panel.Flags, BevelFlags::Filled)) FillInsideOutline(canvas, frame, panel.Fill, panel.Frame);
  const int glowCount = glow ? std::min(RampLength(panel.Glow), fit) : 0;
  for (int k = 1; k <= glowCount; ++k) {
    BlendRing(canvas, panel.Glow[k - 1], [&](Canvas ring) { DrawRect(ring, frame.Inset(k), panel.GlowColor); });
  }
  if (bevel) {
    DrawBevelInside(canvas, frame, std::min(RampLength(panel.Inside), fit), panel);
    DrawBevelOutside(canvas, frame, panel);
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
