/*
 * Checks the raster routines by drawing into small in-memory buffers and reading the pixels back.
 * Simple figures are compared with pictures written as rows of letters, composing and blurring
 * with a slow per-pixel calculation done in the test, and shadows, gradients and bevels with exact
 * channel values. The buffers come from the shared drawing helpers: flat ones where the values are
 * spelled out, noisy ones where two results are compared. No test relies on what another has
 * drawn.
 */
#include "graphics/raster/Effects.h"
#include "graphics/raster/Primitives.h"
#include "graphics/raster/Shapes.h"
#include "tests/graphics/Drawing.h"

namespace foyer::test {
namespace {

using Raster = DrawingTest;
using testing::ElementsAre;
using Drawing = std::function<void(Canvas)>;
using Sketch = std::vector<std::string>;

// The match is on the whole pixel value, so a shade that is off by one, or a stray bit above the
// colour, turns into '?' and makes the sketch differ.
Sketch SketchOf(PixelView view) {
  const std::map<Color, char> letters = {{TransparentColorKey, '.'}, {Red, 'R'}, {Green, 'g'}, {Blue, 'b'}, {0, '#'}};
  Sketch sketch(view.Height());
  for (int y = 0; y < view.Height(); ++y) {
    for (const Pixel pixel : view.Row(y)) sketch[y] += letters.contains(pixel) ? letters.at(pixel) : '?';
  }
  return sketch;
}

// A region one pixel wide has one pixel to a row, so its pixels come out as the column from top to
// bottom.
std::vector<Pixel> Column(PixelView view, int x) { return PixelsOf(view.Region({x, 0, 1, view.Height()})); }

// Each combination of opacity, mode and place is worked out twice from the same noise, once by
// ComposeLayer and once pixel by pixel, and the two whole buffers must match. Comparing the full
// buffers also catches writes beside the layer.
TEST_F(Raster, ComposingAgreesWithThePerPixelRuleInEveryModeAndPlace) {
  const PixelBuffer layer = Noise({23, 5}, 1);
  const PixelBuffer before = Noise({30, 8}, 2);
  for (const int alpha : {0, 1, 229, 255}) {
    for (const Blending mode : {Blending{true, true, alpha}, {false, true, alpha}, {false, false, alpha}}) {
      // With a 23 by 5 layer on a 30 by 8 buffer, these places lie fully inside, over the left and
      // top edges, over the right and bottom edges, exactly past the right edge, and far away on
      // both axes.
      for (const Point at : {Point{3, 1}, {-6, -2}, {13, 6}, {30, 0}, {-500, 70000}}) {
        PixelBuffer actual = *PixelBuffer::Copy(before);
        PixelBuffer expected = *PixelBuffer::Copy(before);
        ComposeLayer(actual, at, layer, mode);
        for (int i = 0; i < layer.Width() * layer.Height(); ++i) {
          const Point from = {i % layer.Width(), i / layer.Width()};
          const Pixel source = *layer.View().Find(from);
          Pixel* target = expected.View().Find(at + from);
          // Find gives null for a point outside the buffer, which is how the expected result is
          // clipped. The key colour is skipped just when per-pixel alpha is off; with it on, the
          // pixel's own alpha decides. That alpha is scaled by the layer's and truncated: 128
          // under 229 gives 128 * 229 / 255 = 114.
          if (target == nullptr || (!mode.PerPixelAlpha && mode.KeyTransparent && IsColorKey(source))) continue;
          *target = AlphaBlendPixel(source, *target, mode.PerPixelAlpha ? AlphaOf(source) * alpha / 255 : alpha);
        }
        ASSERT_EQ(PixelsOf(actual), PixelsOf(expected)) << alpha << " at " << at.X;
      }
    }
  }
}

TEST_F(Raster, ReadingPastAnEdgeGivesTheKeyColour) {
  // The rectangle covers columns -1 to 2 and rows 1 to 2 of a 2 by 2 picture. Its first row has
  // the two red pixels between two missing ones, and its second row lies wholly below the picture.
  EXPECT_THAT(SketchOf(*ReadPixelRect(Plain({2, 2}, Red), {-1, 1, 4, 2})), ElementsAre(".RR.", "...."));
}

TEST_F(Raster, FiguresHaveTheirPixels) {
  using enum ShapeStyle;
  // The shape is captured by value because the drawing runs later, when this parameter is gone.
  const auto shape = [](Shape shape) { return [=](Canvas canvas) { RenderShapeBitmap(canvas, shape); }; };
  const std::pair<Drawing, Sketch> figures[] = {
      {[](Canvas c) { DrawLine(c, {2, 5}, {0, 0}, Red); }, {"R..", "R..", ".R.", ".R.", "..R", "..R"}},
      {[](Canvas c) { DrawLine(c, {1, 0}, {1, 0}, Red); }, {".R."}},
      {[](Canvas c) { DrawCrossMark(c, Red); }, {".R.R.", "RRRRR", ".RRR.", "RRRRR", ".R.R."}},
      {[](Canvas c) { DrawChamferedRect(c, c.Bounds(), 2, Red); }, {"..RR..", ".R..R.", "R....R", ".R..R.", "..RR.."}},
      {[](Canvas c) {
         // The closed red outline has to be there before the fill, since red is the colour at
         // which the fill stops. The corners outside the triangle keep the key colour, which shows
         // that nothing leaked.
         DrawTriangle(c, {0, 0}, {6, 0}, {3, 3}, Red);
         FloodFillFromCenter(c, Green, Red);
       },
       {"RRRRRRR", ".RgggR.", "..RgR..", "...R..."}},
      {[](Canvas c) { DrawGridLines(c, c.Bounds(), {2, 1, Red}, {2, 2, Blue}); }, {".b.b.", "RbRbR", ".b.b."}},
      {[](Canvas c) { EXPECT_EQ(DrawGridLines(c, c.Bounds(), {1, 1, Red}, {2, 2, Blue}), EFI_OUT_OF_RESOURCES); },
       {"..."}},
      {shape({Solid | Rounded | Filled, Red, Green, Blue, 0, 2}), {"RRR", "RRR"}},
      {shape({Filled, Red, Green, Blue}), {"bbb", "bbb"}},
      {shape({Rectangle | InnerOutline | Filled, Red, Green, Blue}),
       {"RRRRRR", "RggggR", "RgbbgR", "RgbbgR", "RggggR", "RRRRRR"}},
      {shape({Rounded | Filled, Red, Green, Blue, 0, 2}), {".RRRRR.", "RbbbbbR", "RbbbbbR", "RbbbbbR", ".RRRRR."}},
      {shape({RoundedTop, Red, Green, Blue, 0, 2}), {".RRRR.", "R....R", "R....R", "RRRRRR"}},
      {shape({RoundedBottom, Red, Green, Blue, 0, 2}), {"RRRRRR", "R....R", "R....R", ".RRRR."}},
      // The canvas is wiped first, and a horizontal gradient runs over the outline's corners.
      {[](Canvas c) {
         ClearCanvas(c, Green);
         DrawShapeOnCanvas(c, {1, 0, 9, 7}, {Rounded | HorizontalGradient, Red, 0, Blue, Blue, 3});
       },
       {"...RRRRR..", "..bbbbbbb.", ".RbbbbbbbR", ".RbbbbbbbR", ".RbbbbbbbR", "..bbbbbbb.", "...RRRRR.."}},
      {[](Canvas c) { DrawTwoToneButtonFace(c, {Red, Green, Blue, Blue, 0, 0}); },
       {"RRRRR", "RgggR", "RgbgR", "Rg#gR", "Rg#gR", "RgggR", "RRRRR"}},
  };
  for (const auto& [draw, sketch] : figures) {
    // The canvas takes its size from the sketch, its width from the first row alone, so the rows
    // of a sketch must be equally long.
    PixelBuffer canvas = Plain({int(sketch[0].size()), int(sketch.size())});
    draw(canvas);
    EXPECT_EQ(SketchOf(canvas), sketch);
  }
}

// Random arguments go to each drawing on a region inside a larger noisy buffer. Afterwards the
// original pixels are composed back over that region, so a difference that remains was made where
// composing could not undo it. The fixed seed makes a failing round repeatable.
TEST_F(Raster, NothingPaintsOutsideItsCanvasOrTouchesAlpha) {
  std::mt19937 random(7);
  // Yields -30 to 59. With regions of at most 30 pixels a side, coordinates fall before, inside
  // and beyond the canvas, and widths and heights can be negative.
  const auto any = [&] { return int(random() % 90) - 30; };
  const auto point = [&] { return Point{any(), any()}; };
  const auto rect = [&] { return Rect{any(), any(), any(), any()}; };
  // The function type returns nothing, so a status that a drawing returns is dropped. A drawing
  // may refuse a canvas that is too small, as long as it does no damage.
  const Drawing drawings[] = {
      [&](Canvas c) { DrawLine(c, point(), point(), Red); },
      [&](Canvas c) { DrawAntiAliasedLine(c, point(), point(), Red); },
      [&](Canvas c) { DrawRoundRect(c, rect(), any(), Red); },
      [&](Canvas c) { FillInsideOutline(c, rect(), Red, TransparentColorKey); },
      [&](Canvas c) { BlendRect(c, rect(), Red, 100); },
      [&](Canvas c) { BlurBufferRegion(c, rect()); },
      [&](Canvas c) { RenderShapeBitmap(c, {ShapeStyle(random() & 0x1EF00), Red, Green, Blue, 1, any()}); },
      [&](Canvas c) { DrawFramedPanel(c, {PanelFlags(random()), any(), Red, Green, Blue, Red}); },
      [&](Canvas c) {
        static constexpr uint16_t Ramp[] = {90, 40, 20, 0};
        DrawFramedPanelEx(c, {BevelFlags(random()), Ramp, Ramp, Ramp, Red, Green, Blue, Red, Green});
      },
      [](Canvas c) { FloodFillFromCenter(c, Red, TransparentColorKey); },
      SmoothBitmapEdges,
      DrawDropShadow,
      DrawRoundedDropShadow,
  };
  const PixelBuffer before = Noise({40, 40}, 3);
  for (int round = 0; round < 600; ++round) {
    // Sides run from 0 to 30, so empty canvases occur too. The region ends at 35 at the latest,
    // which leaves at least five pixels of the 40 around it to show a stray write.
    const Rect inside = {5, 5, int(random() % 31), int(random() % 31)};
    PixelBuffer after = *PixelBuffer::Copy(before);
    // Thirteen drawings take turns over 600 rounds, so each gets at least 46 sets of arguments.
    drawings[round % std::size(drawings)](after.View().Region(inside));
    ComposeLayer(after, inside.Origin(), before.View().Region(inside), {});
    ASSERT_TRUE(PixelsOf(after) == PixelsOf(before)) << "drawing " << round % std::size(drawings);
  }
}

TEST_F(Raster, AnAntiAliasedLineSharesItsInkOnLightAndDarkGrounds) {
  // The two pixels of a column share the full 255 between them: 255 + 0, 191 + 64, 127 + 128, 63 +
  // 192. The line is given from right to left and must still come out in the same way.
  PixelBuffer dark = Plain({5, 2}, 0);
  DrawAntiAliasedLine(dark, {4, 1}, {0, 0}, Blue);
  EXPECT_THAT(PixelsOf(dark), ElementsAre(255, 191, 127, 63, 0, 0, 64, 128, 192, 255));

  // Black ink on blue is the reverse case on a steep line. Here the ink is what is missing from
  // 255, so a pixel left at 64 carries 191, the same share as on the dark ground.
  PixelBuffer light = Plain({2, 5}, Blue);
  DrawAntiAliasedLine(light, {1, 0}, {0, 4}, 0);
  EXPECT_THAT(Column(light, 1), ElementsAre(0, 64, 128, 192, 255));
  EXPECT_THAT(Column(light, 0), ElementsAre(255, 191, 127, 63, 0));
}

TEST_F(Raster, GradientsStepEachChannelInWholeNumbers) {
  // Draws the gradient downwards and reads one column, then draws it sideways with the sides
  // swapped and requires the same values. Each expectation below therefore covers both directions.
  const auto lines = [](Color from, Color to, int count, int start = 0, int end = 0) {
    Shape shape = {ShapeStyle::VerticalGradient | ShapeStyle::WholeArea, Red, Red, from, to, 0, start, end};
    const std::vector<Pixel> rows = Column(*DrawShapeOnCanvas({3, count}, shape), 2);
    shape.Style = ShapeStyle::HorizontalGradient | ShapeStyle::WholeArea;
    EXPECT_EQ(PixelsOf(DrawShapeOnCanvas({count, 3}, shape)->View().Region({0, 2, count, 1})), rows);
    return rows;
  };
  // Ten lines shared by the values 0, 1 and 2 give three lines each, and the line left over stays
  // at the last value.
  EXPECT_THAT(lines(0, 2, 10), ElementsAre(0, 0, 0, 1, 1, 1, 2, 2, 2, 2));
  EXPECT_THAT(lines(0, 3, 10), ElementsAre(0, 0, 1, 1, 2, 2, 2, 3, 3, 3));
  // The end colour need not be reached: three lines from 9 stop at 2, and below, 64 lines towards
  // 255 stop at 252.
  EXPECT_THAT(lines(9, 0, 3), ElementsAre(9, 5, 2));
  EXPECT_THAT(lines(0x000200, 0x020000, 7, 2, 4),
              ElementsAre(0x000200, 0x000200, 0x000200, 0x010100, 0x020000, 0x020000, 0x020000));
  // A range whose end lies before its start is ignored, and the gradient takes the whole length.
  EXPECT_THAT(lines(0, 2, 3, 2, 1), ElementsAre(0, 1, 2));
  EXPECT_EQ(lines(0, Blue, 256)[200], 200U);
  EXPECT_EQ(lines(0, Blue, 64).back(), 252U);
}

TEST_F(Raster, ATwoToneFillStopsEachChannelShortOfOverflow) {
  // Going up from the bottom row, 0x10 is added to each channel. Green goes 0x00, 0x10, 0x20 and
  // red goes from 0xE0 to 0xF0. A further step would take red, and the first step blue, to 0x100,
  // so they stay at 0xF0.
  const Shape shape = {.Style = ShapeStyle::TwoToneUp, .Outline = Red, .Fill = 0xE000F0, .SecondFill = 0x101010};
  EXPECT_THAT(Column(*RenderShapeBitmap({3, 3}, shape), 0), ElementsAre(0xF020F0, 0xF010F0, 0xE000F0));
}

// The slow reference for the blur. It grows the pixel to a square by the radius on each side and
// divides by the number of pixels found, so near an edge the divisor shrinks: a corner with radius
// 1 averages four pixels, not nine.
Pixel AverageAround(PixelView view, Point at, int radius) {
  const std::vector<Pixel> window = PixelsOf(view.Region(Rect::At(at, {1, 1}).Inset(-radius)));
  // The bits above the colour are taken over from the pixel itself and are not averaged.
  Pixel average = *view.Find(at) & ~ColorMask;
  for (const int shift : {0, 8, 16}) {
    size_t sum = 0;
    for (const Pixel pixel : window) sum += pixel >> shift & 0xFF;
    average |= Pixel(sum / window.size()) << shift;
  }
  return average;
}

TEST_F(Raster, TheBlurIsTheTruncatedAverageOfWhatLiesInside) {
  for (const BlurKernel kernel : {BlurKernel::Box3x3, BlurKernel::Box5x5}) {
    // The first two sizes are smaller than the larger box both ways and the third is narrower than
    // it, so a window can hang over opposite edges at once.
    for (const Extent size : {Extent{1, 1}, {3, 2}, {4, 9}, {61, 40}}) {
      PixelBuffer before = Noise(size, 4);
      // Lies within the largest picture and misses the others, where the fill must be clipped to
      // nothing. Deep inside the block the average has to equal the block's own colour.
      FillRect(before, {30, 10, 20, 20}, Colors::White);
      // The blur works in place, so the untouched buffer is kept for the reference. A blur that
      // read neighbours it had already replaced would differ from it.
      PixelBuffer after = *PixelBuffer::Copy(before);
      ASSERT_EQ(BoxBlur(after, kernel), EFI_SUCCESS);
      for (int i = 0; i < size.Width * size.Height; ++i) {
        const Point at = {i % size.Width, i / size.Width};
        ASSERT_EQ(*after.View().Find(at), AverageAround(before, at, int(kernel) / 2)) << at.X << "," << at.Y;
      }
    }
  }
}

TEST_F(Raster, SmoothingDarkensInkNextToTransparency) {
  Pixel pixels[] = {0x00000064, 0xFF000064, 0xFF000064, 0xFFFEFEFE};
  // A one-row view over the local array. The second pixel, beside the transparent one, drops from
  // 0x64 to 0x49. The third has a near-white neighbour, so it gains 0x10 in red and green while
  // its blue drops to 0x53. Both end pixels and the alphas stay.
  ASSERT_EQ(SmoothBitmapEdges({pixels, {4, 1}, 4}), EFI_SUCCESS);
  EXPECT_THAT(pixels, ElementsAre(0x00000064, 0xFF000049, 0xFF101053, 0xFFFEFEFE));
}

TEST_F(Raster, APopupHasARoundedOutlineInsideFadingBands) {
  PixelBuffer window = Plain({31, 30});
  DrawDropShadow(window);
  EXPECT_THAT(SketchOf(window.View().Region({8, 8, 10, 9})),
              ElementsAre("..........", "...####...", "..##..##..", ".##....##.", ".#......#.", ".##....##.",
                          "..##..##..", "...####...", ".........."));

  // On full blue, what is missing from a pixel is the alpha that darkened it.
  window = Plain({60, 60}, Blue);
  DrawRoundedDropShadow(window);
  const auto alphas = [&](Rect area) {
    std::vector<Pixel> pixels = PixelsOf(window.View().Region(area));
    // A pixel left at 225 becomes 30, so the lists below read directly as alphas.
    for (Pixel& pixel : pixels) pixel = Blue - pixel;
    return pixels;
  };
  // The bands on the left and top are seven pixels wide and those on the right and bottom ten, so
  // the shadow leans down and to the right.
  EXPECT_THAT(alphas({1, 30, 9, 1}), ElementsAre(0, 30, 50, 60, 90, 120, 150, 180, 0));
  EXPECT_THAT(alphas({30, 1, 1, 9}), ElementsAre(0, 20, 30, 50, 60, 90, 120, 150, 0));
  EXPECT_THAT(alphas({45, 30, 12, 1}), ElementsAre(0, 180, 150, 150, 150, 120, 90, 60, 50, 30, 20, 0));
  EXPECT_EQ(alphas({30, 45, 1, 12}), alphas({45, 30, 12, 1}));
  EXPECT_THAT(alphas({7, 47, 1, 1}), ElementsAre(140));
  EXPECT_THAT(alphas({6, 46, 1, 1}), ElementsAre(130));
  // The outermost bands are shortened at their ends: the lowest row begins at column 7 and the
  // last column at row 7.
  EXPECT_THAT(alphas({6, 55, 2, 1}), ElementsAre(0, 20));
  EXPECT_THAT(alphas({55, 6, 1, 3}), ElementsAre(0, 20, 20));
}

TEST_F(Raster, AFramedPanelHasAnXAndEitherShadingOrGlow) {
  const auto face = [](PanelFlags flags) {
    PixelBuffer pixels = Plain({21, 24}, 0);
    DrawFramedPanel(pixels, {flags, 5, Red, Green, Blue, Blue});
    return pixels;
  };
  const PixelBuffer shaded = face(PanelFlags::DarkShading);
  // The X is 5 by 8 and centred on the 21 by 24 face: (21 - 5) / 2 and (24 - 8) / 2 are both 8.
  EXPECT_EQ(BoundsOf(shaded, [](Pixel pixel) { return pixel == Red; }), (Rect{8, 8, 5, 8}));
  EXPECT_THAT(PixelsOf(shaded.View().Region({0, 5, 21, 1})),
              ElementsAre(0, 0, 0, Green, 120, 30, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Green, 120, 30, 0));
  // With both flags set the glow wins. It fades inwards from the frame, and the pixel right of the
  // frame, 120 when shaded, stays black.
  const PixelBuffer glowing = face(PanelFlags::DarkShading | PanelFlags::InnerGlow);
  EXPECT_THAT(PixelsOf(glowing.View().Region({13, 12, 6, 1})), ElementsAre(30, 40, 60, 80, Green, 0));
}

TEST_F(Raster, ABeveledPanelHasItsFrameInsideTheRoomOfItsOuterBevel) {
  static constexpr uint16_t Inside[] = {200, 100, 0};
  static constexpr uint16_t Outside[] = {120, 60, 0};
  static constexpr uint16_t Glow[] = {80, 40, 20, 0};
  const auto panel = [](BevelFlags flags, Extent size = {16, 12}) {
    PixelBuffer pixels = Plain(size, 0);
    EXPECT_EQ(DrawFramedPanelEx(pixels, {flags, Inside, Outside, Glow, Red, Blue, Green, Blue, Blue}), EFI_SUCCESS);
    return pixels;
  };
  // Reads 16 pixels, the width of the panels that are passed to it.
  const auto row = [](const PixelBuffer& pixels, int y) { return PixelsOf(pixels.View().Region({0, y, 16, 1})); };

  // The frame stands two pixels in, as the outer ramp is long; the outermost edges reach the last row and column.
  const PixelBuffer beveled = panel(BevelFlags::Bevel);
  EXPECT_THAT(row(beveled, 3), ElementsAre(0, 0, Red, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, Red, 0, 0));
  EXPECT_THAT(row(beveled, 4), ElementsAre(0, 0, Red, 200, 100, 100, 100, 100, 100, 100, 100, 100, 200, Red, 120, 0));
  // The frame's bottom edge is at row 9. The outer bevel lies below and to the right of it, and
  // each of its lines starts one pixel further along than the one before: column 4 here, column 5
  // in the next row.
  EXPECT_THAT(row(beveled, 10), ElementsAre(0, 0, 0, 0, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120, 60, 0));
  EXPECT_THAT(row(beveled, 11), ElementsAre(0, 0, 0, 0, 0, 60, 60, 60, 60, 60, 60, 60, 60, 60, 0, 0));
  EXPECT_THAT(Column(beveled, 15), ElementsAre(0, 0, 0, 0, 0, 0, 60, 60, 60, 60, 0, 0));

  // Without a bevel the frame stands four pixels in; of the glow's rings, those that fit.
  const PixelBuffer glowing = panel(BevelFlags::InnerGlow, {16, 14});
  // The frame leaves 6 by 4 pixels inside, room for the rings of 80 and 40. The 20 of the ramp has
  // no place left.
  EXPECT_THAT(row(glowing, 6), ElementsAre(0, 0, 0, 0, Red, 80, 40, 40, 40, 40, 80, Red, 0, 0, 0, 0));
  const PixelBuffer filled = panel(BevelFlags::Filled, {16, 14});
  EXPECT_EQ(BoundsOf(filled, [](Pixel pixel) { return pixel == Green; }), (Rect{5, 5, 6, 4}));

  // Seven columns are too few for the frame with its bevel. The size has to be checked before the
  // first pixel is written, as a refused panel must leave the canvas as it was.
  PixelBuffer tight = Plain({7, 12}, 0);
  EXPECT_EQ(DrawFramedPanelEx(tight, {BevelFlags::Bevel, Inside, Outside, Glow, Red}), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(BoundsOf(tight, [](Pixel pixel) { return pixel != 0; }), Rect{}) << "nothing drawn";
}

}  // namespace
}  // namespace foyer::test
