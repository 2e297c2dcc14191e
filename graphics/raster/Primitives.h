// Lines, outlines and fills. They change the colour of a pixel and leave its alpha byte as it was.
#pragma once

#include "core/lib/Flags.h"
#include "graphics/PixelBuffer.h"

namespace foyer {

enum class Corners : uint8_t {
  TopLeft = 1,
  TopRight = 2,
  BottomLeft = 4,
  BottomRight = 8,
  Top = TopLeft | TopRight,
  Bottom = BottomLeft | BottomRight,
  All = Top | Bottom,
};
FOYER_FLAGS(Corners)

enum class FillDirection : uint8_t { Down, Up };

void DrawPoint(Canvas canvas, Point at, Color color);
void DrawHLine(Canvas canvas, Point from, int length, Color color);
void DrawVLine(Canvas canvas, Point from, int length, Color color);
/// Both include their two end points.
void DrawLine(Canvas canvas, Point from, Point to, Color color);
void DrawAntiAliasedLine(Canvas canvas, Point from, Point to, Color color);

void DrawRect(Canvas canvas, Rect area, Color color);
void DrawRoundRect(Canvas canvas, Rect area, int radius, Color color, Corners rounded = Corners::All);
void DrawChamferedRect(Canvas canvas, Rect area, int cut, Color color);
/// The stroke that cuts off the corner at `at`.
void DrawDiagonalCorner(Canvas canvas, Point at, int length, Corners corner, Color color);
void DrawTriangle(Canvas canvas, Point first, Point second, Point third, Color color);
/// An X, three pixels thick, over the whole canvas.
void DrawCrossMark(Canvas canvas, Color color);

void FillRect(Canvas canvas, Rect area, Color color);

/// What is reached from the centre of `area`, straight up, down, left and right, before a pixel in the boundary colour.
Rect SpanInsideOutline(PixelView pixels, Rect area, Color boundary);
/// Fills one row of `area` outwards from its centre column, as far as the boundary colour.
void FillRowInsideOutline(Canvas canvas, Rect area, int y, Color fill, Color boundary);
/// Fills the convex outline that surrounds the centre of `area`.
void FillInsideOutline(Canvas canvas, Rect area, Color fill, Color boundary);
/// The same over the whole canvas, with a colour whose channels grow by those of `increment` from row to row.
void FillInsideOutlineTwoTone(Canvas canvas, Color start, Color increment, Color boundary, FillDirection direction);
/// Fills all that can be reached from the centre, in four directions, without crossing either colour.
EFI_STATUS FloodFillFromCenter(Canvas canvas, Color fill, Color boundary);

}  // namespace foyer
