/*
 * Builds and paints the fan-curve editor as a stack of layers, and starts it for the board's form.
 * Initialize chooses one of two layouts and loads the settings; Draw makes the fixed pictures
 * once, then raises the layers from bottom to top on each pass. Buttons are built on first
 * drawing, and their callbacks leave marks in `settings_` and in flags that the input handlers
 * read back. The drag points' rectangles live in the settings as well, so the drawing follows what
 * the input has moved. RunFanTuning runs these steps in order and returns the status of the final
 * save.
 */
#include "board/fan/FanTuningScreen.h"

#include <algorithm>
#include <optional>

#include "assets/Pictures.h"
#include "board/fan/FanTuning.h"
#include "board/screen/BoardScreen.h"
#include "core/Mouse.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "graphics/raster/Primitives.h"
#include "graphics/raster/Shapes.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "platform/protocols/FanTuning.h"

namespace foyer {
namespace {

using namespace Picture;

// Places are screen pixels. The plot's sides must be multiples of 100, because Initialize divides
// them by 100 to get whole pixels for one degree and one percent: here 5 and 3.
constexpr FanTuningLayout FanLayout1024 = {
    .Width = 1024,
    .Height = 768,
    .PointImages = {{{FanPoint1Rest1024, FanPoint1Lit1024, FanPoint1Grabbed1024},
                     {FanPoint2Rest1024, FanPoint2Lit1024, FanPoint2Grabbed1024},
                     {FanPoint3Rest1024, FanPoint3Lit1024, FanPoint3Grabbed1024},
                     {FanPoint4Rest1024, FanPoint4Lit1024, FanPoint4Grabbed1024},
                     {FanPoint5Rest1024, FanPoint5Lit1024, FanPoint5Grabbed1024}}},
    .Graph = {207, 260},
    .PlotSize = {500, 300},
    .Border = 2,
    .LeftMargin = 50,
    .BottomMargin = 50,
    .TabPitch = 60,
    .ButtonSideMargin = 10,
    .ButtonTopMargin = 10,
    .TabInset = 15,
    .FirstTabY = 250,
    .TabFont = {18, 18},
    .SourceButtonsY = 215,
    .SourceButtonSpacing = 10,
    .ModeButtonsY = 130,
    .ModeButtonHeight = 55,
    .ModeButtonGap = 0,
    .ModeButtonSideMargin = 10,
    .ModeDividerWidth = 2,
    .ModeTextInset = 3,
    .Description = {810, 260, 200, 300},
    .DescriptionFont = {16, 16},
    .CommandRow = {690, 685},
    .AxisFont = {14, 14},
    .LegendY = 595,
    .LegendFont = {14, 14},
    .Separator = {200, 150, 7, 480},
    .SeparatorColumns = {0xFF085F72, 0xFF085F72, 0, 0, 0, 0, 0},
    .ModeFont = {21, 21},
    .LargestModeFont = {23, 23},
    .SidePanel = {0, 150, 200, 480},
    .SidePanelShape = {0, 0, 80, 0},
};

// The plot of 900 by 400 gives 9 pixels for a degree and 4 for a percent.
constexpr FanTuningLayout FanLayout1920 = {
    .Width = 1920,
    .Height = 1080,
    .PointImages = {{{FanPoint1Rest1920, FanPoint1Lit1920, FanPoint1Grabbed1920},
                     {FanPoint2Rest1920, FanPoint2Lit1920, FanPoint2Grabbed1920},
                     {FanPoint3Rest1920, FanPoint3Lit1920, FanPoint3Grabbed1920},
                     {FanPoint4Rest1920, FanPoint4Lit1920, FanPoint4Grabbed1920},
                     {FanPoint5Rest1920, FanPoint5Lit1920, FanPoint5Grabbed1920}}},
    .Graph = {367, 360},
    .PlotSize = {900, 400},
    .Border = 2,
    .LeftMargin = 80,
    .BottomMargin = 80,
    .TabPitch = 100,
    .ButtonSideMargin = 60,
    .ButtonTopMargin = 15,
    .TabInset = 15,
    .FirstTabY = 310,
    .TabFont = {28, 28},
    .SourceButtonsY = 301,
    .SourceButtonSpacing = 30,
    .ModeButtonsY = 170,
    .ModeButtonHeight = 80,
    .ModeButtonGap = 0,
    .ModeButtonSideMargin = 60,
    .ModeDividerWidth = 4,
    .ModeTextInset = 6,
    .Description = {1460, 360, 400, 420},
    .DescriptionFont = {24, 24},
    .CommandRow = {1242, 950},
    .AxisFont = {26, 26},
    .LegendY = 830,
    .LegendFont = {22, 22},
    .Separator = {360, 210, 7, 780},
    .SeparatorColumns = {0xFF085F72, 0xFF085F72, 0, 0, 0, 0, 0},
    .ModeFont = {36, 36},
    .LargestModeFont = {38, 38},
    .SidePanel = {0, 210, 360, 780},
    .SidePanelShape = {0, 0, 150, 0},
};

constexpr Color LabelInk = 0xFAFAFA;
constexpr Color SavedCurveColor = 0xFAFAFA;
constexpr Color EditedCurveColor = 0x72FF00;
constexpr Color PresetCurveColor = 0xFF6A00;
constexpr Color ShadeColor = 0x141414;
// Used both for the shade around the permitted area and for the legend panel, so changing it
// alters the two together.
constexpr int ShadeAlpha = 204;
constexpr Color AreaOutline = 0xFFFF00;
// By drag point, for the header of its legend box while that point is focused or grabbed.
constexpr std::array<Color, FanDragPointCount> PointColors = {0x002AFF, 0xFFC600, 0x00FFFB, 0xA800FF, 0xFF0000};
constexpr Color DarkLabelInk = 0x5A5A5A;
constexpr Color QuietValueInk = 0x00918F;
constexpr Color DividerColor = 0x00918F;

struct TextColors {
  Color Normal, Lit;
};
constexpr TextColors NormalText = {0x00918F, 0xFAFAFA};
// The two inks are equal, so the selected tab, mode or source keeps its colour when the pointer is
// over it.
constexpr TextColors SelectedText = {0x00FFFB, 0x00FFFB};
constexpr TextColors CommandText = {0xC0C0C0, 0xFAFAFA};
constexpr TextColors DisabledText = {0x909090, 0x909090};

constexpr FontSize Smaller(FontSize font, int by) { return {font.Width - by, font.Height - by}; }

/// The modes from left to right; the All Fans Setting tab has no Customize.
constexpr std::array<uint16_t, FanModeCount> ModeOrder = {1, 2, 3, 4, 0};
// Indexed by mode number, not by place on the screen. ModeOrder turns a place into a mode number
// first.
constexpr std::array<Str, FanModeCount> ModeTexts = {Str::FanModeCustomize, Str::FanModeSilent, Str::FanModeStandard,
                                                     Str::FanModePerformance, Str::FanModeFullSpeed};

int WidestText(std::span<const std::u16string_view> texts, FontSize font) {
  int widest = 0;
  for (const std::u16string_view text : texts) widest = std::max(widest, GetStringPixelWidth(text, font));
  return widest;
}

/// The largest font no larger than `font` at which every text fits `room`.
FontSize FittedFont(std::span<const std::u16string_view> texts, FontSize font, int room) {
  while (font.Height > 6 && WidestText(texts, font) > room) font = Smaller(font, 1);
  // The shrinking stops at a height of 6 even if a text is still too wide, so the result is not a
  // promise that everything fits.
  return font;
}

/// A layer with per-pixel alpha and nothing in it yet, for texts and marks over what lies below.
EFI_STATUS MakeClearLayer(GraphicsLayer& layer, Rect area) {
  PixelBuffer pixels = TRY(AllocatePixelBuffer(area.Size(), 0));
  layer.Position = area.Origin();
  // The two flags belong together: each pixel's own alpha decides what shows, and no colour is
  // treated as a transparent key.
  layer.PerPixelAlpha = true;
  layer.KeyTransparent = false;
  layer.SetPixels(std::move(pixels));
  return EFI_SUCCESS;
}

/// Lays text over pixels whose alpha counts, as a layer with per-pixel alpha shows them: the text keeps smooth edges
/// over whatever lies below the layer.
EFI_STATUS DrawInk(Canvas canvas, std::u16string_view text, TextStyle style) {
  // The text is first rendered in white on black, so that each pixel's brightness is the share of
  // it that the glyph covers. That share becomes the alpha of the real ink below.
  PixelBuffer coverage = TRY(AllocatePixelBuffer(canvas.Size(), WithAlpha(0, OpaqueAlpha)));
  const Color ink = style.Foreground;
  style.Foreground = 0xFFFFFF;
  style.Background = TransparentColorKey;
  style.Flags = style.Flags | TextLayoutFlags::Blend;
  TRY(RenderTextBitmap(coverage, text, style));
  for (int y = 0; y < canvas.Height(); ++y) {
    const std::span<const Pixel> from = coverage.View().Row(y);
    const std::span<Pixel> to = canvas.Row(y);
    for (size_t x = 0; x < to.size(); ++x) {
      const int alpha = static_cast<int>(from[x] >> 16 & 0xFF);
      // Skipping uncovered pixels also keeps the division below from ever meeting a total of 0.
      if (alpha == 0) continue;
      // What remains of the old pixel after the ink lies on it. With 255 as opaque, ink of alpha
      // 128 on a clear pixel leaves 0 and a total of 128; on an opaque one it leaves 127 and a
      // total of 255.
      const int below = AlphaOf(to[x]) * (OpaqueAlpha - alpha) / OpaqueAlpha;
      const int total = alpha + below;
      Pixel mixed = 0;
      for (const int shift : {0, 8, 16}) {
        // Dividing by the total keeps the colour at full strength and leaves the fading to the
        // alpha. On a clear pixel the result is the ink's own colour, so glyph edges get no dark
        // fringe.
        const int channel =
            (static_cast<int>(ink >> shift & 0xFF) * alpha + static_cast<int>(to[x] >> shift & 0xFF) * below) / total;
        mixed |= static_cast<Pixel>(channel) << shift;
      }
      to[x] = WithAlpha(mixed, total);
    }
  }
  return EFI_SUCCESS;
}

// The bitmap is rendered before the position is chosen, since centring and right alignment need
// its size.
struct PlacedText {
  String Text;
  /// The top left corner on the screen.
  Point At;
  TextBitmap Bitmap;
};

/// One layer that holds texts rendered in one colour, each where its entry says.
EFI_STATUS MakeTextLayer(GraphicsLayer& layer, std::span<PlacedText> texts) {
  Rect bounds;
  for (const PlacedText& text : texts) {
    const Rect area = Rect::At(text.At, text.Bitmap.Size());
    // The first area replaces the empty rectangle instead of joining it, so the screen's corner
    // does not become part of the layer.
    bounds = bounds.Empty() ? area : bounds.Union(area);
  }
  TRY(MakeClearLayer(layer, bounds));
  for (const PlacedText& text : texts) WritePixelRect(layer.Pixels(), text.At - bounds.Origin(), text.Bitmap.Pixels);
  return EFI_SUCCESS;
}

/// The faces of a mode button: a segment of a bar, with a lit edge where the pointer is and a glowing one for the
/// mode in use.
Result<std::array<PixelBuffer, 3>> PaintModeFaces(Extent size, int inset) {
  // In the order that SetFaces is given them: at rest, lit, and in use.
  std::array<PixelBuffer, 3> faces;
  const Rect whole = Rect::At({}, size);
  // The inset of 3 in the small layout gives 3 / 2 + 1 = 2 rows, and the inset of 6 in the large
  // one gives 4.
  const int bar = std::max(2, inset / 2 + 1);
  faces[0] = TRY(AllocatePixelBuffer(size, 0x0A2C34));
  faces[1] = TRY(AllocatePixelBuffer(size, 0x0F4452));
  faces[2] = TRY(AllocatePixelBuffer(size, 0x012928));
  DrawHLine(faces[0], {0, size.Height - 1}, size.Width, 0x1F5360);
  FillRect(faces[1], {0, size.Height - bar, size.Width, bar}, 0x56DDFF);
  // The glow climbs from the bar and fades row by row. With an inset of 3 there are 9 rows, whose
  // blend strength falls from 150 / 4 = 37 to 17 / 4 = 4. An inset of 0 skips the loop, and with
  // it the division by `inset * 3`.
  for (int i = 0; i < inset * 3; ++i) {
    const int alpha = 150 - i * 150 / (inset * 3);
    BlendRect(faces[2], {0, size.Height - bar - i - 1, size.Width, 1}, 0x00FFFB, alpha / 4);
  }
  FillRect(faces[2], {0, size.Height - bar, size.Width, bar}, 0x00FFFB);
  DrawRect(faces[2], whole, 0x085F72);
  return faces;
}

/// The faces of a tab or a source button, each a beveled panel over the ground that the button stands on: at rest,
/// lit, and chosen, which lets the ground show through its glowing frame.
Result<std::array<PixelBuffer, 3>> DrawFanButtonFaces(PixelView ground) {
  static constexpr uint16_t Inside[] = {150, 60, 25, 0};
  static constexpr uint16_t Outside[] = {120, 60, 25, 0};
  static constexpr uint16_t Glow[] = {110, 60, 30, 12, 0};
  constexpr BeveledPanel Faces[] = {
      {.Flags = BevelFlags::Filled | BevelFlags::Bevel, .Frame = 0x1F5360, .FirstRing = 0x1897A3, .Fill = 0x0F353E},
      {.Flags = BevelFlags::Filled | BevelFlags::Bevel | BevelFlags::InnerGlow,
       .Frame = 0x56DDFF,
       .FirstRing = 0x56DDFF,
       .Fill = 0x085F72,
       .GlowColor = 0x56DDFF},
      {.Flags = BevelFlags::Bevel | BevelFlags::InnerGlow,
       .Frame = 0x00FFFB,
       .FirstRing = 0x00FFFB,
       .GlowColor = 0x00FFFB},
  };
  std::array<PixelBuffer, 3> faces;
  for (size_t i = 0; i < faces.size(); ++i) {
    // Each face starts from its own copy of the ground, because the panel is drawn straight onto
    // it and the chosen face leaves the ground visible inside.
    faces[i] = TRY(ReadPixelRect(ground, Rect::At({}, ground.Size())));
    BeveledPanel face = Faces[i];
    face.Inside = Inside;
    face.Outside = Outside;
    face.Glow = Glow;
    TRY(DrawFramedPanelEx(faces[i], face));
  }
  return faces;
}

}  // namespace

EFI_STATUS FanTuningScreen::Initialize() {
  SetTitle(HiiGetString(Str::FanTitle));
  layout_ = &ChooseBoardLayout(FanLayout1024, FanLayout1920);
  const FanTuningLayout& layout = *layout_;
  const int b = layout.Border;
  // The origin is the lowest row inside the border. In the small layout that is X = 50 + 207 + 2 =
  // 259 and Y = 300 + 260 + 2 - 1 = 561.
  settings_.SetPlot(
      {.Origin = {layout.LeftMargin + layout.Graph.X + b, layout.PlotSize.Height + layout.Graph.Y + b - 1},
       .Width = layout.PlotSize.Width,
       .Height = layout.PlotSize.Height,
       .Border = b,
       .UnitX = layout.PlotSize.Width / 100,
       .UnitY = layout.PlotSize.Height / 100});
  for (size_t k = 0; k < FanDragPointCount; ++k) {
    points_[k].SetFaces(layout.PointImages[k]);
    // SetFaces has to come first, since the size passed on here is that of the button's pictures.
    settings_.SetPointSize(k, points_[k].Bounds.Size());
  }
  // Comes after the plot has been set, because a curve is also kept in that plot's pixels. A
  // failure here keeps the editor from opening, and RunFanTuning returns the reason.
  TRY(settings_.LoadFanSettings());
  // The names can be looked up only now, as loading the settings is what fills in the tokens.
  for (FanTabState& tab : settings_.Tabs()) tab.NameText = HiiGetString(static_cast<Str>(tab.NameToken));
  for (SourceButton& source : sources_) source.Text = HiiGetString(source.Token);
  focusedTab_ = 0;
  focus_ = FanFocusArea::Tabs;
  grabbedPoint_ = focusedPoint_ = NoFanCursor;
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::Draw() {
  TRY(UiDialogWindow::Draw());
  // The flag is set before the work is done, so parts that fail are left out for good. The buttons
  // differ: each group is tried again on every pass until it has been made.
  if (!std::exchange(made_, true)) MakeOnce();
  // From here on the order of calls is the order of the layers. Each step raises its own layers
  // above those before it, which puts the help box on top of the points and their legend.
  DrawFanGraphAxes();
  DrawPlot();
  DrawFanPointArea();
  DrawFanPoints();
  DrawFanPointLegend();
  if (sidePanel_.HasPixels()) BringLayerToTop(sidePanel_);
  if (separator_.HasPixels()) BringLayerToTop(separator_);
  DrawFanTabs();
  DrawFanModeButtons();
  DrawFanSourceButtons();
  if (description_.HasPixels()) BringLayerToTop(description_);
  DrawFanCommandButtons();
  DrawFanHelpText();
  return EFI_SUCCESS;
}

/// Whatever fails here leaves its element out, and the rest of the screen is drawn.
EFI_STATUS FanTuningScreen::MakeOnce() {
  MakeAxisLabels();
  DrawFanGraphFrame();
  const FanPlot& plot = settings_.Plot();
  // The plot with its border. In the small layout the plot's top is 561 - 300 + 1 = 262, so the
  // rectangle starts at 257, 260 and measures 504 by 304.
  const Rect framed = {plot.Origin.X - plot.Border, plot.Top() - plot.Border, plot.Width + 2 * plot.Border,
                       plot.Height + 2 * plot.Border};
  for (GraphicsLayer* layer : {&plot_, &area_}) {
    // Both layers are filled with whole opaque pictures on drawing, so the alpha that
    // MakeClearLayer turned on is switched off again.
    if (MakeClearLayer(*layer, framed) == EFI_SUCCESS) layer->PerPixelAlpha = false;
  }
  MakeLegend();
  MakeSidePanel();
  MakeSeparator();
  MakeDescription();
  MakeHelpBox();
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::MakeAxisLabels() {
  const FanTuningLayout& layout = *layout_;
  const FanPlot& plot = settings_.Plot();
  const int b = layout.Border;
  const Point graph = layout.Graph;
  const int h = layout.PlotSize.Height;
  const int w = layout.PlotSize.Width;
  // Leaves `At` empty; the code below fills it in from the size of the rendered bitmap.
  const auto render = [&](Str token) -> Result<PlacedText> {
    PlacedText text{.Text = HiiGetString(token), .At = {}, .Bitmap = {}};
    text.Bitmap = TRY(RenderColoredText(text.Text, layout.AxisFont, TransparentColorKey, LabelInk));
    return text;
  };

  std::array<PlacedText, 4> duty = {TRY(render(Str::FanDutyUnit)), TRY(render(Str::FanAxisDuty100)),
                                    TRY(render(Str::FanAxisDuty50)), TRY(render(Str::FanAxisDuty0))};
  duty[0].At = {graph.X + layout.LeftMargin - duty[0].Bitmap.Width() / 2, graph.Y - duty[0].Bitmap.Height() - 6};
  const int rightEdge = plot.Origin.X - b - 6;
  // The tops of the labels for 100, 50 and 0 percent, in that order: 260, 412 and 570 in the small
  // layout. The unit is entry 0 of `duty` and placed on its own, hence the `i - 1` below.
  const int tops[] = {graph.Y + b - 2, graph.Y + b + h / 2, graph.Y + 2 * b + h + 6};
  for (size_t i = 1; i < duty.size(); ++i) duty[i].At = {rightEdge - duty[i].Bitmap.Width(), tops[i - 1]};
  TRY(MakeTextLayer(yLabels_, duty));

  std::array<PlacedText, 5> temperature = {
      TRY(render(Str::FanAxisTemperature25)), TRY(render(Str::FanAxisTemperature50)),
      TRY(render(Str::FanAxisTemperature75)), TRY(render(Str::FanAxisTemperature100)),
      TRY(render(Str::FanTemperatureUnit))};
  const int top = graph.Y + h + 3 * b + 6;
  for (size_t i = 0; i < 4; ++i) {
    // Each number is centred under its own temperature. With a plot 500 wide the centres lie 125,
    // 250, 375 and 500 pixels from the left edge.
    temperature[i].At = {plot.Origin.X + w * static_cast<int>(i + 1) / 4 - temperature[i].Bitmap.Width() / 2, top};
  }
  // The unit stands clear of the last number, which in the larger font reaches past its usual place.
  constexpr int UnitGap = 4;
  const int afterLast = temperature[3].At.X + temperature[3].Bitmap.Width() + UnitGap;
  temperature[4].At = {std::max(plot.Origin.X + w + b + 10, afterLast),
                       graph.Y + h + 2 * b - temperature[4].Bitmap.Height() / 2};
  return MakeTextLayer(xLabels_, temperature);
}

void FanTuningScreen::DrawFanGraphAxes() {
  if (yLabels_.HasPixels()) BringLayerToTop(yLabels_);
  if (xLabels_.HasPixels()) BringLayerToTop(xLabels_);
}

// Makes the empty graph once. DrawPlot copies it over the plot layer on every pass, which is what
// wipes the curves of the pass before.
EFI_STATUS FanTuningScreen::DrawFanGraphFrame() {
  const FanTuningLayout& layout = *layout_;
  const int b = layout.Border;
  const Extent plot = layout.PlotSize;
  const FanPlot& units = settings_.Plot();
  const Extent framed = {plot.Width + 2 * b, plot.Height + 2 * b};
  graphPanel_ = TRY(AllocatePixelBuffer(framed));
  const Shape panel = {.Style = ShapeStyle::HorizontalGradient | ShapeStyle::InnerOutline | ShapeStyle::Rectangle,
                       .Outline = 0x1F1F1F,
                       .Inner = 0x3A3A3A,
                       .Fill = 0x28474E,
                       .SecondFill = 0x085F72};
  DrawShapeOnCanvas(graphPanel_, Rect::At({}, framed), panel);
  // Lines stand at every 10 percent and every 5 degrees. The counts leave out the plot's edges:
  // 300 / 30 - 1 = 9 across and 500 / 25 - 1 = 19 upright in the small layout.
  const int dutyPitch = 10 * units.UnitY;
  const int temperaturePitch = 5 * units.UnitX;
  return DrawGridLines(graphPanel_, {b, b, plot.Width, plot.Height},
                       {.Pitch = dutyPitch, .Count = plot.Height / dutyPitch - 1, .LineColor = 0x085F72},
                       {.Pitch = temperaturePitch, .Count = plot.Width / temperaturePitch - 1, .LineColor = 0x00AACF});
}

void FanTuningScreen::DrawPlot() {
  if (!plot_.HasPixels() || graphPanel_.Empty()) return;
  WritePixelRect(plot_.Pixels(), {}, graphPanel_);
  const FanPlot& units = settings_.Plot();
  // Leaves the border out, so that curve pixels count from the plot's own corner and the lines do
  // not run over the frame.
  const Canvas plot = plot_.Pixels().Region({units.Border, units.Border, units.Width, units.Height});
  const FanTabState& tab = settings_.Current();
  // A mode byte without a button would index past the end of `CurvePixels`, so the graph stays
  // empty for it.
  if (tab.ShowsCurve()) {
    const uint16_t mode = tab.ShownMode();
    if (mode == ModeCustomize) {
      // The saved curve goes first, so the edited one covers it wherever the two agree.
      DrawFanCurveLine(plot, tab.SavedCustomPixels, SavedCurveColor);
      DrawFanCurveLine(plot, tab.CurvePixels[mode], EditedCurveColor);
    } else {
      DrawFanCurveLine(plot, tab.CurvePixels[mode], PresetCurveColor);
    }
  }
  // The overlay is a shaded copy of the plot, which it then stands in for.
  if (!ShowsPermittedArea()) BringLayerToTop(plot_);
}

void FanTuningScreen::DrawFanCurveLine(Canvas plot, const FanCurvePixels& curve, Color color) const {
  const int w = plot.Width();
  const int h = plot.Height();
  // Turns an upward offset from the bottom left into canvas coordinates, keeping both ends inside.
  // In a plot 300 high, Y 0 becomes row 299, Y 3 becomes 297 and Y 300 becomes 0; an X of 500 in a
  // width of 500 becomes column 499.
  const auto spot = [&](FanPixel pixel) {
    return Point{pixel.X == 0 ? 0 : std::min<int>(pixel.X, w) - 1,
                 pixel.Y == 0 ? h - 1 : h - std::min<int>(pixel.Y, h)};
  };
  for (size_t i = 0; i + 1 < curve.size(); ++i) {
    // A curve ends at the first end mark, or at the end of the array if it has none.
    if (curve[i + 1] == FanPixel{FanCurveEnd, FanCurveEnd} || curve[i] == FanPixel{FanCurveEnd, FanCurveEnd}) break;
    const Point from = spot(curve[i]);
    const Point to = spot(curve[i + 1]);
    DrawAntiAliasedLine(plot, from, to, color);
    // The line is drawn a second time one pixel aside to make it thicker. Upright and sloping
    // lines shift sideways and level ones up or down; at the right edge or the bottom row the
    // shift turns inwards, where a step outwards would be lost.
    Point step = {1, 0};
    if (from.X == to.X) {
      step = {from.X == w - 1 ? -1 : 1, 0};
    } else if (from.Y == to.Y) {
      step = {0, from.Y == h - 1 ? -1 : 1};
    }
    DrawAntiAliasedLine(plot, from + step, to + step, color);
  }
}

/// While a point is grabbed, everything outside where it may go is shaded.
void FanTuningScreen::DrawFanPointArea() {
  if (!ShowsPermittedArea()) return;
  // Takes the plot as DrawPlot has just left it, curves included, so this must run after DrawPlot
  // in the same pass.
  WritePixelRect(area_.Pixels(), {}, plot_.View());
  const FanPlot& units = settings_.Plot();
  const Rect inner = {units.Border, units.Border, units.Width, units.Height};
  const Canvas area = area_.Pixels().Region(inner);
  const PixelView plot = plot_.View().Region(inner);
  // Everything is shaded first and the permitted rectangles are then copied back from the unshaded
  // plot, so overlapping rectangles need no special care.
  BlendRect(area, area.Bounds(), ShadeColor, ShadeAlpha);
  for (size_t i = 0; i < permitted_.Count; ++i) {
    // The copy is clipped to the plot because both sides of it must lie within their buffers. The
    // outline uses the rectangle as computed.
    const Rect rect = permitted_.Rects[i].Intersect(area.Bounds());
    WritePixelRect(area, rect.Origin(), plot.Region(rect));
    DrawRect(area, permitted_.Rects[i], AreaOutline);
  }
  BringLayerToTop(area_);
}

void FanTuningScreen::DrawFanPoints() {
  if (!InCustomize()) return;
  for (size_t k = 0; k < FanDragPointCount; ++k) {
    UiButton& point = points_[k];
    // The pressed face serves as the grabbed look. The position is taken from the settings each
    // time, since that is where ClampFanPoint moves the point.
    point.SetFlags(ButtonFlags::Pressed, grabbedPoint_ == k);
    point.SetPosition(settings_.PointControl(k).Origin());
    point.Draw();
  }
}

EFI_STATUS FanTuningScreen::MakeLegend() {
  const FanTuningLayout& layout = *layout_;
  // Measured with three digits, so a box keeps its size while the values change and texts up to
  // 999 fit.
  const String temperature = TRY(
      Format(u"%s 999%s", HiiGetString(Str::FanTemperatureLabel).CStr(), HiiGetString(Str::FanTemperatureUnit).CStr()));
  const String duty =
      TRY(Format(u"%s 999%s", HiiGetString(Str::FanDutyLabel).CStr(), HiiGetString(Str::FanDutyUnit).CStr()));
  const FontSize font = layout.LegendFont;
  const int pad = font.Height / 2;
  // Three lines, for the point's name, its temperature and its duty, with half a font height
  // added.
  legendBox_ = {std::max(GetStringPixelWidth(temperature, font), GetStringPixelWidth(duty, font)) + 2 * pad,
                3 * font.LineHeight() + pad};
  const int gap = pad;
  const FanPlot& plot = settings_.Plot();
  // Five boxes, each with a gap after it, and one more gap before the first. LegendBoxPosition
  // counts with the same gap, so the two must change together.
  const Extent panel = {static_cast<int>(FanDragPointCount) * (legendBox_.Width + gap) + gap,
                        legendBox_.Height + 2 * gap};
  const Shape shape = {.Style = ShapeStyle::Filled | ShapeStyle::InnerOutline | ShapeStyle::Rectangle,
                       .Outline = 0x18575E,
                       .Inner = 0x18575E,
                       .Fill = 0x141B29};
  legendPanel_.SetPixels(TRY(DrawShapeOnCanvas(panel, shape)));
  legendPanel_.Position = {plot.Origin.X, layout.LegendY};
  legendPanel_.LayerAlphaOn = true;
  legendPanel_.LayerAlpha = ShadeAlpha;
  // The boxes start at the screen's corner and get their real places from LegendBoxPosition on
  // each pass.
  for (GraphicsLayer& box : legendBoxes_) TRY(MakeClearLayer(box, Rect::At({}, legendBox_)));
  return EFI_SUCCESS;
}

// A box rests in its slot on the panel and travels with its point while that is grabbed. It is
// tried below and to the right, then above and to the left, each only if it stays within the
// plot's nearer edges, and at last above and to the right.
Point FanTuningScreen::LegendBoxPosition(size_t k) const {
  const int gap = layout_->LegendFont.Height / 2;
  const Point rest = legendPanel_.Position + Point{gap + static_cast<int>(k) * (legendBox_.Width + gap), gap};
  if (grabbedPoint_ != k) return rest;
  const FanPlot& plot = settings_.Plot();
  const Rect control = settings_.PointControl(k);
  const Rect below = Rect::At({control.Right() + 5, control.Bottom() + 5}, legendBox_);
  if (below.Bottom() < plot.Origin.Y) return below.Origin();
  const Rect above = Rect::At({control.X - 2 - legendBox_.Width, control.Y - 5 - legendBox_.Height}, legendBox_);
  if (above.X >= plot.Origin.X && above.Y >= plot.Top()) return above.Origin();
  Rect beside = Rect::At({control.Right() + 5, control.Y - 5 - legendBox_.Height}, legendBox_);
  // The last resort can cover points further along the curve. The box is then lifted until its
  // lower edge clears the one it meets, and the check goes on with the next point from the new
  // height.
  for (size_t j = k + 1; j < FanDragPointCount; ++j) {
    const Rect later = settings_.PointControl(j);
    if (!beside.Intersect(later).Empty()) beside.Y = later.Y - legendBox_.Height - 1;
  }
  return beside.Origin();
}

void FanTuningScreen::DrawFanPointLegend() {
  if (!InCustomize() || !legendPanel_.HasPixels()) return;
  BringLayerToTop(legendPanel_);
  const FontSize font = layout_->LegendFont;
  const int pad = font.Height / 2;
  const String temperatureLabel = HiiGetString(Str::FanTemperatureLabel);
  const String temperatureUnit = HiiGetString(Str::FanTemperatureUnit);
  const String dutyLabel = HiiGetString(Str::FanDutyLabel);
  const String dutyUnit = HiiGetString(Str::FanDutyUnit);
  const FanCurve& curve = settings_.Current().Curve[ModeCustomize];
  for (size_t k = 0; k < FanDragPointCount; ++k) {
    GraphicsLayer& layer = legendBoxes_[k];
    Canvas box = layer.Pixels();
    const bool focused = focusedPoint_ == k || grabbedPoint_ == k;
    const bool moved = grabbedPoint_ == k;
    // The drag points are not consecutive entries of the curve. Points 0 to 3 are entries 1 to 4,
    // and the last point, 4, is entry 6.
    const FanPoint value = curve[k == 4 ? 6 : k + 1];
    const LegendLook look = {value, focused, moved};
    // Set before the look is compared, because a box may have to move even when its contents stay
    // the same.
    layer.Position = LegendBoxPosition(k);
    // Stores the new look and compares it with the old one in a single step. A box whose value,
    // focus and grab are unchanged keeps its pixels and is merely raised, which saves rendering
    // its texts.
    if (std::exchange(legendLooks_[k], look) == look) {
      BringLayerToTop(layer);
      continue;
    }
    // A box that has left the panel for its point takes the panel's colours along, so it stays legible over the plot.
    ClearCanvas(box, moved ? WithAlpha(0x141B29, OpaqueAlpha) : Pixel{0});
    const int header = font.LineHeight() + 4;
    if (focused) ClearCanvas(box.Region({0, 0, box.Width(), header}), WithAlpha(PointColors[k], OpaqueAlpha));
    if (moved) DrawRect(box, box.Bounds(), 0x18575E);
    // The headers of points 1 and 2 are bright yellow and cyan, on which the near-white ink would
    // be hard to read.
    const Color labelInk = focused && (k == 1 || k == 2) ? DarkLabelInk : LabelInk;
    const Color valueInk = focused ? LabelInk : QuietValueInk;
    // Uses DrawInk rather than plain rendering, because the box may be clear and its pixels' alpha
    // decides how the text blends with what is below.
    const auto line = [&](int row, std::u16string_view text, Color ink) {
      const TextStyle style = {.Font = font, .Flags = TextLayoutFlags::Left | TextLayoutFlags::Top, .Foreground = ink};
      DrawInk(box.Region({pad, 3 + row * font.LineHeight(), box.Width() - pad, font.LineHeight()}), text, style);
    };
    // Relies on the string tokens of the five points being consecutive, starting at FanPoint1.
    line(0, HiiGetString(static_cast<Str>(static_cast<uint16_t>(Str::FanPoint1) + k)), labelInk);
    line(1, Format(u"%s %d%s", temperatureLabel.CStr(), value.Temperature, temperatureUnit.CStr()).ValueOr(), valueInk);
    // The last point shows no duty, in keeping with MoveFanPointByKey, which moves it sideways
    // only.
    if (k < 4) {
      line(2, Format(u"%s  %d%s", dutyLabel.CStr(), value.Duty, dutyUnit.CStr()).ValueOr(), valueInk);
    }
    BringLayerToTop(layer);
  }
}

EFI_STATUS FanTuningScreen::MakeSidePanel() {
  const Rect area = layout_->SidePanel;
  const std::array<int, 4>& shape = layout_->SidePanelShape;
  const Extent half = {area.Width, area.Height / 2};
  const Shape gradient = {.Style = ShapeStyle::VerticalGradient | ShapeStyle::WholeArea,
                          .Fill = 0x050723,
                          .SecondFill = 0x002267,
                          .Radius = shape[0],
                          .GradientStart = shape[1],
                          .GradientEnd = shape[2]};
  const PixelBuffer upright = TRY(DrawShapeOnCanvas(half, gradient));
  TRY(sidePanel_.Allocate(area.Size()));
  sidePanel_.Position = area.Origin();
  sidePanel_.KeyTransparent = false;
  Canvas panel = sidePanel_.Pixels();
  for (int y = 0; y < half.Height; ++y) {
    // One half is painted and used twice, mirrored about the middle. With a height of 480, row 0
    // of the half goes to rows 239 and 240, and row 239 to rows 0 and 479. An odd height would
    // leave the middle row unwritten; both layouts have even ones.
    WritePixelRect(panel, {0, half.Height - 1 - y}, upright.View().Region({0, y, half.Width, 1}));
    WritePixelRect(panel, {0, area.Height - half.Height + y}, upright.View().Region({0, y, half.Width, 1}));
  }
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::MakeSeparator() {
  const Rect area = layout_->Separator;
  TRY(MakeClearLayer(separator_, area));
  Canvas pixels = separator_.Pixels();
  for (int y = 0; y < area.Height; ++y) {
    const std::span<Pixel> row = pixels.Row(y);
    // Bounded by the row as well as by the list of column colours. The zero entries keep their
    // columns clear.
    for (size_t x = 0; x < row.size() && x < layout_->SeparatorColumns.size(); ++x) {
      row[x] = layout_->SeparatorColumns[x];
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::CreateFanTabs() {
  const FanTuningLayout& layout = *layout_;
  const Rect column = layout.SidePanel;
  std::array<std::u16string_view, FanTabCount> names;
  for (size_t i = 0; i < FanTabCount; ++i) names[i] = settings_.Tab(i).NameText;
  tabFont_ = FittedFont(names, layout.TabFont, column.Width - 2 * layout.ButtonSideMargin);
  // The resting font shrinks by as many steps as the lit one had to. If the lit font went from 18
  // to 16, the body font loses 2 as well.
  tabNormalFont_ = Smaller(BodyFont(), layout.TabFont.Height - tabFont_.Height);
  const int widest = WidestText(names, tabFont_);
  // The tabs fill the column less its insets, 200 - 30 = 170 in the small layout, and grow beyond
  // that only when the widest name needs it.
  const int width = std::max(2 * layout.ButtonSideMargin + widest, column.Width - 2 * layout.TabInset);
  const int height = 2 * layout.ButtonTopMargin + tabFont_.Height;
  for (size_t i = 0; i < FanTabCount; ++i) {
    UiButton& tab = tabs_[i];
    const Rect area = {column.X + (column.Width - width) / 2, layout.FirstTabY + static_cast<int>(i) * layout.TabPitch,
                       width, height};
    // The faces carry a copy of the side panel behind them, so the panel must have been made by
    // then, as MakeOnce does earlier in Draw.
    TRY(SetFanButtonFaces(tab, area, sidePanel_));
    tab.SetPosition(area.Origin());
    TRY(tab.SetText(settings_.Tab(i).NameText));
    tab.SetCallback([this, i] { SelectFanTab(i); });
  }
  HighlightFanTabs();
  // Waits until now because the tabs have no bounds to point at before. Initialize has put the
  // focus on tab 0.
  MovePointerToFanFocus();
  return EFI_SUCCESS;
}

/// The faces over what `ground` shows at the button's place; without that ground, the flat faces of the theme.
EFI_STATUS FanTuningScreen::SetFanButtonFaces(UiButton& button, Rect area, const GraphicsLayer& ground) {
  if (!ground.HasPixels()) {
    button.SetThemedFaces();
    button.SetDimensions(area.Size());
    return EFI_SUCCESS;
  }
  // The area is given in screen coordinates, while the ground's pixels count from its own corner.
  const PixelBuffer under = TRY(ReadPixelRect(ground.View(), Rect::At(area.Origin() - ground.Position, area.Size())));
  auto faces = TRY(DrawFanButtonFaces(under));
  button.SetFaces(std::move(faces[0]), std::move(faces[1]), std::move(faces[2]));
  return EFI_SUCCESS;
}

void FanTuningScreen::DrawFanTabs() {
  // A failed attempt leaves the flag false, so the next pass tries again and this one goes on
  // without tabs.
  if (!tabsMade_) tabsMade_ = CreateFanTabs() == EFI_SUCCESS;
  if (!tabsMade_) return;
  for (size_t i = 0; i < FanTabCount; ++i) {
    UiButton& tab = tabs_[i];
    const bool current = i == settings_.CurrentTab();
    tab.SetFlags(ButtonFlags::Pressed, current);
    const TextColors colors = current ? SelectedText : NormalText;
    tab.SetTextColors(colors.Normal, colors.Lit);
    const bool lit = tab.Focused || Has(tab.Flags(), ButtonFlags::Highlighted);
    tab.SetFont(lit ? tabFont_ : tabNormalFont_);
    tab.Draw();
  }
}

EFI_STATUS FanTuningScreen::CreateFanModeButtons() {
  const FanTuningLayout& layout = *layout_;
  std::array<String, FanModeCount> texts;
  std::array<std::u16string_view, FanModeCount> views;
  // The chained assignment makes each view refer to the string stored in `texts`, not to the
  // temporary. `texts` must therefore outlive every use of `views`.
  for (size_t mode = 0; mode < FanModeCount; ++mode) views[mode] = texts[mode] = HiiGetString(ModeTexts[mode]);
  const int columnWidth = layout.SidePanel.Width;
  const int screenWidth = static_cast<int>(layout.Width);
  // What one button leaves for its text when five share the width beside the column. In the small
  // layout, (1024 - 200 - 7) / 5 = 163, less 20 for the margins and 2 for the divider, gives 141.
  const int room = (screenWidth - 4 * layout.ModeButtonGap - columnWidth - layout.Separator.Width) / 5 -
                   2 * layout.ModeButtonSideMargin - layout.ModeDividerWidth;
  modeFont_ = FittedFont(views, layout.LargestModeFont, room);
  modeNormalFont_ = Smaller(modeFont_, layout.LargestModeFont.Height - layout.ModeFont.Height);
  // All five buttons take the width of the widest text, and each includes room for the divider
  // that is later drawn over its right end.
  const int width = WidestText(views, modeFont_) + 2 * layout.ModeButtonSideMargin + layout.ModeDividerWidth;
  const int rowWidth = 5 * width + 4 * layout.ModeButtonGap;
  const int rowStart = layout.Separator.Right() + (screenWidth - columnWidth - layout.Separator.Width - rowWidth) / 2;
  const Extent size = {width, layout.ModeButtonHeight};
  for (size_t p = 0; p < FanModeCount; ++p) {
    const uint16_t mode = ModeOrder[p];
    UiButton& button = modes_[mode];
    auto faces = TRY(PaintModeFaces(size, layout.ModeTextInset));
    button.SetFaces(std::move(faces[0]), std::move(faces[1]), std::move(faces[2]));
    button.SetPosition({rowStart + static_cast<int>(p) * (width + layout.ModeButtonGap), layout.ModeButtonsY});
    TRY(button.SetText(texts[mode]));
    // Records the choice in the tab and no more. FanModeButtonKey recomputes `Modified`
    // afterwards, and the mode counts as an edit until it is applied.
    button.SetCallback([this, mode] { settings_.Current().Mode = mode; });
  }
  for (GraphicsLayer& divider : modeDividers_) {
    divider.SetPixels(TRY(AllocatePixelBuffer({layout.ModeDividerWidth, layout.ModeButtonHeight}, DividerColor)));
    divider.KeyTransparent = false;
  }
  return EFI_SUCCESS;
}

void FanTuningScreen::DrawFanModeButtons() {
  if (!modesMade_) modesMade_ = CreateFanModeButtons() == EFI_SUCCESS;
  if (!modesMade_) return;
  const FanTabState& tab = settings_.Current();
  const bool allFans = tab.IsAllFans();
  for (const uint16_t mode : ModeOrder) {
    UiButton& button = modes_[mode];
    const bool current = tab.Mode == mode;
    button.SetFlags(ButtonFlags::Pressed, current);
    const TextColors colors = current ? SelectedText : NormalText;
    button.SetTextColors(colors.Normal, colors.Lit);
    const bool lit = button.Focused || Has(button.Flags(), ButtonFlags::Highlighted);
    button.SetFont(lit ? modeFont_ : modeNormalFont_);
    if (allFans && mode == ModeCustomize) continue;
    button.Draw();
  }
  // Between the buttons: none after the last one that is shown.
  const size_t drawn = allFans ? FanModeCount - 1 : FanModeCount;
  // The All Fans Setting tab shows 4 buttons and so 3 dividers; the other tabs show 5 and 4.
  for (size_t p = 0; p + 1 < drawn; ++p) {
    GraphicsLayer& divider = modeDividers_[p];
    if (!divider.HasPixels()) continue;
    const Rect button = modes_[ModeOrder[p]].Bounds;
    divider.Position = {button.Right() - divider.Width(), button.Y};
    BringLayerToTop(divider);
  }
}

EFI_STATUS FanTuningScreen::CreateFanSourceButtons() {
  const FanTuningLayout& layout = *layout_;
  const std::array<std::u16string_view, 2> texts = {sources_[0].Text, sources_[1].Text};
  const int spacing = layout.SourceButtonSpacing;
  // Half of the plot's width less the spacing, then less the button's own margins. In the small
  // layout: (500 - 10 - 10) / 2 - 20 - 10 = 210.
  const int room = (layout.PlotSize.Width - spacing - 10) / 2 - 2 * layout.ButtonSideMargin - spacing;
  sourceFont_ = FittedFont(texts, layout.TabFont, room);
  sourceNormalFont_ = Smaller(BodyFont(), layout.TabFont.Height - sourceFont_.Height);
  const Extent size = {2 * layout.ButtonSideMargin + WidestText(texts, sourceFont_),
                       2 * layout.ButtonTopMargin + sourceFont_.Height};
  const FanPlot& plot = settings_.Plot();
  const int right = plot.Origin.X + plot.Width;
  for (size_t i = 0; i < sources_.size(); ++i) {
    UiButton& button = sources_[i].Button;
    // The pair is aligned to the plot's right edge. Button 1 starts one width to the left of it,
    // and button 0 two widths and one spacing.
    const int fromRight = static_cast<int>(sources_.size() - i);
    const Rect area =
        Rect::At({right - fromRight * size.Width - (fromRight - 1) * spacing, layout.SourceButtonsY}, size);
    // These buttons stand on the window itself, so that is the ground their faces copy, not the
    // side panel.
    TRY(SetFanButtonFaces(button, area, WindowLayer()));
    button.SetPosition(area.Origin());
    TRY(button.SetText(sources_[i].Text));
    // Marks the press without naming the source. FanSourceButtonKey knows which button it asked,
    // and stores the source only if the tab already has a mode.
    button.SetCallback([this] { settings_.Current().SourceClicked = 1; });
  }
  return EFI_SUCCESS;
}

void FanTuningScreen::DrawFanSourceButtons() {
  if (!sourcesMade_) sourcesMade_ = CreateFanSourceButtons() == EFI_SUCCESS;
  const FanTabState& tab = settings_.Current();
  if (!sourcesMade_ || !tab.HasSources() || tab.Mode == ModeFullSpeed) return;
  for (size_t i = 0; i < sources_.size(); ++i) {
    UiButton& button = sources_[i].Button;
    const bool current = tab.Source == i;
    button.SetFlags(ButtonFlags::Pressed, current);
    const TextColors colors = current ? SelectedText : NormalText;
    button.SetTextColors(colors.Normal, colors.Lit);
    const bool lit = button.Focused || Has(button.Flags(), ButtonFlags::Highlighted);
    button.SetFont(lit ? sourceFont_ : sourceNormalFont_);
    button.Draw();
  }
}

EFI_STATUS FanTuningScreen::MakeDescription() {
  const Rect area = layout_->Description;
  const TextStyle style = {.Font = layout_->DescriptionFont,
                           .Flags = TextLayoutFlags::Left | TextLayoutFlags::Top | TextLayoutFlags::Wrap,
                           .Foreground = LabelInk};
  TRY(MakeClearLayer(description_, area));
  TRY(DrawInk(description_.Pixels(), HiiGetString(Str::FanDescription), style));
  // Cut to the text, which saves blending the empty rest of the box on every pass.
  const PixelView text = description_.View();
  int height = text.Height();
  // Drops rows from the bottom as long as they are wholly clear. At least one row is kept below,
  // so an empty text still yields a bitmap of valid size.
  while (height > 0 && std::ranges::all_of(text.Row(height - 1), [](Pixel pixel) { return AlphaOf(pixel) == 0; })) {
    --height;
  }
  // The copy is complete before SetPixels replaces the buffer that `text` looks into.
  description_.SetPixels(TRY(ReadPixelRect(text, {0, 0, text.Width(), std::max(height, 1)})));
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::CreateFanCommandButtons() {
  const FanTuningLayout& layout = *layout_;
  const std::span<const EFI_GUID> faces = ActiveLayout().PopupButtonImages;
  discard_.SetFaces(faces);
  apply_.SetFaces(faces);
  // Exit takes two images where the others take all of them; it is the one command button that
  // DrawFanCommandButtons does not disable.
  exit_.SetFaces(faces.first(2));
  // The width comes from the pictures, so it can be read only after SetFaces. Buttons follow each
  // other at one and a quarter widths: a width of 100 puts them at 0, 125 and 250 from the row's
  // start.
  const int d = discard_.Bounds.Width;
  discard_.SetPosition(layout.CommandRow);
  apply_.SetPosition({layout.CommandRow.X + d + d / 4, layout.CommandRow.Y});
  exit_.SetPosition({layout.CommandRow.X + 2 * (d + d / 4), layout.CommandRow.Y});
  TRY(discard_.SetText(HiiGetString(Str::FanDiscard)));
  TRY(apply_.SetText(HiiGetString(Str::FanApply)));
  TRY(exit_.SetText(HiiGetString(Str::FanExit)));
  // The drag points have to be placed again after the revert, since they still stand where the
  // edits had put them.
  discard_.SetCallback([this] {
    settings_.Current().Modified = 0;
    settings_.RevertFanCurve();
    PlaceAllFanPoints();
  });
  apply_.SetCallback([this] {
    if (settings_.Current().IsAllFans()) {
      settings_.ApplyAllFansSetting();
    } else {
      settings_.ApplyFanEdits();
    }
  });
  // A callback has no status to hand back, so it raises a flag. CommandButtonKey then calls
  // FanTuningExit and passes its EFI_ABORTED on to the screen's loop.
  exit_.SetCallback([this] { leaveRequest_ = true; });
  for (UiButton* button : {&discard_, &apply_, &exit_}) {
    button->SetFont(BodyFont());
    button->SetTextColors(CommandText.Normal, CommandText.Lit);
  }
  return EFI_SUCCESS;
}

void FanTuningScreen::DrawFanCommandButtons() {
  if (!commandsMade_) commandsMade_ = CreateFanCommandButtons() == EFI_SUCCESS;
  if (!commandsMade_) return;
  const bool modified = settings_.Current().Modified != 0;
  for (UiButton* button : {&apply_, &discard_}) {
    button->SetFlags(ButtonFlags::Disabled, !modified);
    const TextColors colors = modified ? CommandText : DisabledText;
    button->SetTextColors(colors.Normal, colors.Lit);
    // A button that has just become disabled may still be lit from the press that did it, so
    // highlight and focus are taken away here.
    if (!modified) {
      button->SetFlags(ButtonFlags::Highlighted, false);
      button->SetFocus(false);
    }
  }
  apply_.Draw();
  discard_.Draw();
  exit_.Draw();
}

EFI_STATUS FanTuningScreen::MakeHelpBox() {
  // The legend's size, only narrower.
  const FontSize font = {layout_->LegendFont.Width - 3, layout_->LegendFont.Height};
  const String grab = HiiGetString(Str::FanHelpGrab);
  const String select = HiiGetString(Str::FanHelpSelect);
  const int margin = font.Height / 2 + 2;
  const Extent size = {std::max(GetStringPixelWidth(grab, font), GetStringPixelWidth(select, font)) + 2 * margin,
                       2 * font.LineHeight() + 2 * margin - 6};
  const Shape panel = {.Style = ShapeStyle::HorizontalGradient | ShapeStyle::InnerOutline | ShapeStyle::Rectangle,
                       .Outline = 0x00C1BE,
                       .Inner = 0x89DFDD,
                       .Fill = 0x89DFDD,
                       .SecondFill = 0x00C1BE};
  helpBox_.SetPixels(TRY(DrawShapeOnCanvas(size, panel)));
  const TextStyle style = {.Font = font,
                           .Flags = TextLayoutFlags::Left | TextLayoutFlags::Top | TextLayoutFlags::Blend,
                           .Foreground = 0x1E1E1E};
  Canvas box = helpBox_.Pixels();
  TRY(RenderTextBitmap(box.Region({margin, margin, size.Width - margin, font.LineHeight()}), grab, style));
  TRY(RenderTextBitmap(box.Region({margin, margin + font.LineHeight(), size.Width - margin, font.LineHeight()}), select,
                       style));
  const FanPlot& plot = settings_.Plot();
  // Sits in the plot's lower right corner, one margin in from both edges.
  helpBox_.Position = {plot.Origin.X + plot.Width - size.Width - margin, plot.Origin.Y - size.Height - margin};
  return EFI_SUCCESS;
}

void FanTuningScreen::DrawFanHelpText() {
  // Shown while a point is focused but not grabbed; grabbing changes the focus area to
  // GrabbedPoint, which hides the box.
  if (focus_ == FanFocusArea::Point && focusedPoint_ != NoFanCursor && InCustomize() && helpBox_.HasPixels()) {
    BringLayerToTop(helpBox_);
  }
}

void FanTuningScreen::PlaceAllFanPoints() { settings_.PlaceAllFanPoints(); }

// Brings the pointer to whatever the keys have just focused, so that pointer and focus agree when
// the mouse is next used. A cursor that names nothing leaves `to` empty and the pointer where it
// is.
void FanTuningScreen::MovePointerToFanFocus() {
  if (gMouseDriver == nullptr) return;
  const auto centreRight = [](const Rect& r, int in) { return Point{r.X + r.Width - in, r.Y + r.Height / 2}; };
  std::optional<Point> to;
  const FanTabState& tab = settings_.Current();
  switch (focus_) {
    case FanFocusArea::Tabs:
      if (focusedTab_ < FanTabCount) {
        const Rect r = tabs_[focusedTab_].Bounds;
        to = Point{r.X + r.Width / 2, r.Y + r.Height - 8};
      }
      break;
    case FanFocusArea::Modes:
      if (tab.FocusedModeButton < FanModeCount) {
        const Rect r = modes_[tab.FocusedModeButton].Bounds;
        to = Point{r.X + r.Width / 2, r.Y + r.Height - 16};
      }
      break;
    case FanFocusArea::Sources:
      // The cursor must be below both the number of sources that the tab offers and the number of
      // buttons, as the first comes from the settings and the second from the screen.
      if (tab.FocusedSourceButton < tab.SourceChoiceCount && tab.FocusedSourceButton < sources_.size()) {
        const Rect r = sources_[tab.FocusedSourceButton].Button.Bounds;
        to = Point{r.X + r.Width / 2, r.Y + r.Height - 8};
      }
      break;
    case FanFocusArea::Point:
      if (focusedPoint_ < FanDragPointCount) to = centreRight(settings_.PointControl(focusedPoint_), 3);
      break;
    case FanFocusArea::GrabbedPoint:
      if (grabbedPoint_ < FanDragPointCount) to = centreRight(settings_.PointControl(grabbedPoint_), 3);
      break;
    case FanFocusArea::Discard: to = centreRight(discard_.Bounds, 10); break;
    case FanFocusArea::Apply: to = centreRight(apply_.Bounds, 10); break;
    case FanFocusArea::Exit: to = centreRight(exit_.Bounds, 10); break;
  }
  // SetPosition takes unsigned coordinates, and a negative value would turn into a huge one in the
  // cast.
  if (to && to->X >= 0 && to->Y >= 0) {
    gMouseDriver->SetPosition(gMouseDriver, static_cast<uint32_t>(to->X), static_cast<uint32_t>(to->Y));
  }
}

EFI_STATUS RunFanTuning() {
  // Checked before anything is allocated, because the whole editor is made of the graphics
  // screen's layers.
  if (!gGraphicsScreen.IsRunning()) return EFI_NOT_READY;
  const auto screen = TRY(Make<FanTuningScreen>());
  TRY(screen->Initialize());
  // A failure to run is returned from here; the save status below is reached only after the screen
  // has run.
  TRY(RunBoardScreen(*screen));
  // A save that the browser refused is told to the calling form, not passed off as done.
  return screen->SaveStatus();
}

namespace {

EFI_STATUS RunFanTuningService() { return RunFanTuning(); }

// Has static storage because an installed UEFI protocol is kept by its address, which must stay
// valid after the hook returns.
constexpr FanTuningProtocol FanTuningService = {RunFanTuningService};

}  // namespace

EFI_STATUS FanTuningHook() {
  // An instance that is already there counts as success, so calling the hook again installs
  // nothing more.
  if (LocateProtocol<FanTuningProtocol>() != nullptr) return EFI_SUCCESS;
  return InstallProtocol(FanTuningService).Status();
}

}  // namespace foyer
