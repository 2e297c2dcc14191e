// Faces, panels and grids that are painted from a few parameters instead of a picture.
#pragma once

#include <span>

#include "core/lib/Flags.h"
#include "graphics/PixelBuffer.h"

namespace foyer {

/// One outline and one fill; of several, the one listed first wins.
enum class ShapeStyle : uint32_t {
  None = 0,
  /// Everything in the outline colour. No other flag is then looked at.
  Solid = 0x1000,

  Rectangle = 0x100,
  Rounded = 0x200,
  RoundedTop = 0x400,
  RoundedBottom = 0x800,
  /// A second outline just inside the first. The fill then stops at this one.
  InnerOutline = 0x2000,

  Filled = 0x4000,
  /// For `RenderShapeBitmap`: the fill colour grows by the second one from row to row.
  TwoToneDown = 0x8000,
  TwoToneUp = 0x10000,
  /// For `DrawShapeOnCanvas`: from the fill colour to the second one.
  VerticalGradient = 0x40000,
  HorizontalGradient = 0x20000,
  /// The gradient spans the whole rectangle, not just the inside of an outline.
  WholeArea = 0x20,
};
FOYER_FLAGS(ShapeStyle)

struct Shape {
  ShapeStyle Style = ShapeStyle::None;
  Color Outline = 0;
  Color Inner = 0;
  Color Fill = 0;
  Color SecondFill = 0;
  int Radius = 0;
  /// The rows or columns of the canvas between which a gradient changes; 0 stands for the edge of the shape.
  int GradientStart = 0;
  int GradientEnd = 0;
};

/// Paints the shape over the whole canvas, or into a new buffer. It knows the two-tone fills but no gradients.
void RenderShapeBitmap(Canvas canvas, const Shape& shape);
Result<PixelBuffer> RenderShapeBitmap(Extent size, const Shape& shape);

/// Clears the whole canvas to the key colour and paints the shape into `area`. It knows gradients but no two-tone
/// fills.
void DrawShapeOnCanvas(Canvas canvas, Rect area, const Shape& shape);
/// The same over the whole of a new buffer.
Result<PixelBuffer> DrawShapeOnCanvas(Extent size, const Shape& shape);

struct TwoToneFace {
  Color Outline;
  Color Inner;
  Color UpperStart;
  Color UpperEnd;
  Color LowerStart;
  Color LowerEnd;
};

/// A face of two vertical gradients inside a double outline, over the whole canvas.
void DrawTwoToneButtonFace(Canvas canvas, const TwoToneFace& face);

/// `Count` lines, each on the last pixel of a cell that is `Pitch` pixels long.
struct GridLines {
  int Pitch = 0;
  int Count = 0;
  Color LineColor = 0;
};

/// Draws nothing, and answers EFI_OUT_OF_RESOURCES, when the cells do not fit the area.
EFI_STATUS DrawGridLines(Canvas canvas, Rect area, GridLines horizontal, GridLines vertical);

enum class PanelFlags : uint8_t { None = 0, Chamfered = 0x2, DarkShading = 0x8, InnerGlow = 0x10 };
FOYER_FLAGS(PanelFlags)

struct FramedPanel {
  /// The glow wins over the shading.
  PanelFlags Flags = PanelFlags::None;
  /// Only for a chamfered panel.
  int CornerCut = 0;
  Color Mark = 0;
  Color Frame = 0;
  Color Shading = 0;
  Color Glow = 0;
};

/// The face of a close button, over what the canvas holds: a frame with a soft edge around an X.
void DrawFramedPanel(Canvas canvas, const FramedPanel& panel);

enum class BevelFlags : uint8_t { None = 0, Filled = 0x4, Bevel = 0x8, InnerGlow = 0x10 };
FOYER_FLAGS(BevelFlags)

/// The alphas of rings one pixel apart, from the frame on; a 0 ends the ramp.
using AlphaRamp = std::span<const uint16_t>;

struct BeveledPanel {
  BevelFlags Flags = BevelFlags::None;
  /// The bevel's first ring and its top and left edges, inside the frame.
  AlphaRamp Inside;
  /// Its bottom and right edges, outside the frame. Their room between the frame and the canvas's edge is this ramp's
  /// length, and 4 pixels without a bevel.
  AlphaRamp Outside;
  AlphaRamp Glow;
  /// Also where the fill stops.
  Color Frame = 0;
  Color FirstRing = 0;
  Color Fill = 0;
  Color BevelEdges = 0;
  Color GlowColor = 0;
};

/// A frame over the canvas with a bevel and an inner glow in soft rings, over what the canvas holds. Draws nothing,
/// and answers EFI_OUT_OF_RESOURCES, when the frame does not fit.
EFI_STATUS DrawFramedPanelEx(Canvas canvas, const BeveledPanel& panel);

}  // namespace foyer
