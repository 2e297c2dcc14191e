// The schedule's grid: seven rows of 24 hours under a morning and an afternoon header, with the day names on the left.
// The cursor stands on a day's name, an hour's number or a cell; with the focus on a button it stands on that button.
#include <algorithm>

#include "board/gwt/GwtScheduleDialog.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "graphics/raster/Primitives.h"
#include "graphics/raster/Shapes.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr int Days = ScheduleBitmap::DayCount;
constexpr int Hours = ScheduleBitmap::HourCount;
constexpr int HalfDay = Hours / 2;

constexpr Color FrameColor = 0x085F72;
constexpr Color FrameLine = 0x468C9B;
constexpr Color HourRowLine = 0x4D8C9B;
constexpr Color RowLine = 0xAFAEAE;
constexpr Color ColumnLine = 0xD1D0D0;
constexpr Color LightInk = 0xFAFAFA;
constexpr Color DarkInk = 0x000000;
constexpr Color HintInk = 0xF5F5F5;

struct Band {
  Color Top;
  Color Bottom;
};
/// By half of the day.
constexpr Band HalfDayHeaders[] = {{0xF9F9F9, 0xD0CDCD}, {0x78716F, 0x322725}};
constexpr Color HourRows[] = {0x009298, 0x006568};
/// By half of the day, then for even and odd rows.
constexpr Band CellRows[2][2] = {{{0xE4E3E3, 0xDEDDDC}, {0xE4E3E2, 0xE0DEDE}},
                                 {{0x6B6361, 0x605856}, {0x837D7B, 0x7B7573}}};
constexpr Color HalfDayInk[] = {DarkInk, LightInk};

constexpr Band HighlightFace = {0x0CB4B7, 0x4AD3D3};
constexpr Color HourHighlightLine = 0x0CB4B7;
constexpr Color DayHighlightLine = 0x10F7F7;
constexpr Shape CellCursorShape = {
    .Style = ShapeStyle::Rectangle | ShapeStyle::InnerOutline, .Outline = 0x293FAD, .Inner = 0x10C2F7};
constexpr Shape HintShape = {.Style = ShapeStyle::Rounded | ShapeStyle::InnerOutline | ShapeStyle::VerticalGradient,
                             .Outline = 0x0094E1,
                             .Inner = 0x0077CC,
                             .Fill = 0x10C2F7,
                             .SecondFill = 0x293FAD,
                             .Radius = 4};
/// The hint's box is drawn this far inside its layer.
constexpr int HintShapeInset = 2;
/// The hint opens above the cursor from this day on, so that it stays inside the grid.
constexpr int FirstDayHintedAbove = 5;

struct HintSpacing {
  int Margin;
  int Horizontal;
  int Vertical;
};

HintSpacing HintSpacingFor(uint32_t screenWidth) {
  if (screenWidth == 1024) return {5, 10, 10};
  if (screenWidth == 1920) return {10, 20, 15};
  return {};
}

Str DayName(int day) { return static_cast<Str>(TokenOf(Str::GwtSunday) + day); }
Str HourNumber(int hour) { return static_cast<Str>(TokenOf(Str::GwtHourNumber0) + hour % HalfDay); }
Str HourRange(int hour) { return static_cast<Str>(TokenOf(Str::GwtHourRange0) + hour); }

constexpr uint32_t HourBit(int hour) { return 1U << hour; }

/// A band is painted on its own and then laid into the grid, which keeps its alpha bytes.
void LayColors(Canvas grid, Point at, PixelView band) {
  for (int y = 0; y < band.Height(); ++y) {
    const std::span<const Pixel> from = band.Row(y);
    const std::span<Pixel> to = grid.Row(at.Y + y);
    for (int x = 0; x < band.Width(); ++x) {
      const int column = at.X + x;
      if (column >= 0 && static_cast<size_t>(column) < to.size()) to[column] = Recolored(to[column], from[x]);
    }
  }
}

EFI_STATUS PaintGradient(Canvas grid, Rect area, Band band) {
  const Shape gradient = {
      .Style = ShapeStyle::VerticalGradient | ShapeStyle::WholeArea, .Fill = band.Top, .SecondFill = band.Bottom};
  const PixelBuffer pixels = TRY(DrawShapeOnCanvas(area.Size(), gradient));
  LayColors(grid, area.Origin(), pixels);
  return EFI_SUCCESS;
}

/// Blends the text into the middle of `area`.
EFI_STATUS BlendCentered(Canvas canvas, Rect area, std::u16string_view text, FontSize font, Color color) {
  const TextBitmap bitmap = TRY(RenderGlyphString(text, font, color));
  BlendPixelRect(canvas, area.Centered(bitmap.Size()), bitmap.Pixels);
  return EFI_SUCCESS;
}

EFI_STATUS PaintHighlightFace(PixelBuffer& face, Extent size) {
  const Shape gradient = {.Style = ShapeStyle::VerticalGradient | ShapeStyle::WholeArea,
                          .Fill = HighlightFace.Top,
                          .SecondFill = HighlightFace.Bottom};
  face = TRY(DrawShapeOnCanvas(size, gradient));
  return EFI_SUCCESS;
}

/// Puts the saved face back into the highlight's own pixels, for a new text on it.
EFI_STATUS RestoreFace(GraphicsLayer& highlight, const PixelBuffer& face) {
  if (highlight.Pixels().Size() != face.Size()) TRY(highlight.Allocate(face.Size()));
  WritePixelRect(highlight.Pixels(), {}, face);
  return EFI_SUCCESS;
}

}  // namespace

// Where things are. The grid layer's top left corner is (gx, gy).

Rect GwtScheduleDialog::DayLabels() const {
  const GwtScheduleLayout& l = *layout_;
  const Rect grid = GridArea();
  return {grid.X + l.Border, grid.Y + l.Border + l.HalfDayHeight + l.HourNumberHeight, l.LabelColumnWidth,
          Days * l.CellHeight};
}

Rect GwtScheduleDialog::HourHeaders() const {
  const GwtScheduleLayout& l = *layout_;
  const Rect grid = GridArea();
  return {grid.X + l.Border + l.LabelColumnWidth, grid.Y + l.Border + l.HalfDayHeight, Hours * l.CellWidth,
          l.HourNumberHeight};
}

Rect GwtScheduleDialog::Cells() const {
  const Rect labels = DayLabels();
  return {HourHeaders().X, labels.Y, Hours * layout_->CellWidth, labels.Height};
}

Rect GwtScheduleDialog::DayLabelCursor(int day) const {
  const Rect labels = DayLabels();
  return {labels.X, labels.Y + day * layout_->CellHeight, labels.Width, layout_->CellHeight};
}

Rect GwtScheduleDialog::HourHeaderCursor(int hour) const {
  const Rect headers = HourHeaders();
  return {headers.X + hour * layout_->CellWidth, headers.Y, layout_->CellWidth, headers.Height};
}

Rect GwtScheduleDialog::CellCursor(int day, int hour) const {
  const Rect cells = Cells();
  return {cells.X + hour * layout_->CellWidth, cells.Y + day * layout_->CellHeight, layout_->CellWidth,
          layout_->CellHeight};
}

GwtScheduleDialog::Place GwtScheduleDialog::CursorPlace() const {
  const Point at = cursor_.Origin();
  if (buttonsMade_ && (at == ok_.Bounds.Origin() || at == cancel_.Bounds.Origin())) return Place::Button;
  if (at.X == DayLabels().X) return Place::DayLabel;
  if (at.Y == HourHeaders().Y) return Place::HourHeader;
  return Place::Cell;
}

int GwtScheduleDialog::CursorDay() const {
  return std::clamp((cursor_.Y - Cells().Y) / layout_->CellHeight, 0, Days - 1);
}

int GwtScheduleDialog::CursorHour() const {
  return std::clamp((cursor_.X - Cells().X) / layout_->CellWidth, 0, Hours - 1);
}

// Painting.

EFI_STATUS GwtScheduleDialog::CreateScheduleGrid() {
  const GwtScheduleLayout& l = *layout_;
  const Extent size = {l.LabelColumnWidth + 2 * l.Border + Hours * l.CellWidth,
                       l.HalfDayHeight + l.HourNumberHeight + Days * l.CellHeight + 2 * l.Border};
  TRY(grid_.Allocate(size));
  grid_.KeyTransparent = false;
  TRY(PaintScheduleGrid(grid_.Pixels()));
  TRY(PaintGridLabels(grid_.Pixels()));
  grid_.Position = {Bounds.X + (Bounds.Width - size.Width) / 2, Bounds.Y + l.GridTop};
  AddLayer(grid_);
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::PaintScheduleGrid(Canvas grid) {
  const GwtScheduleLayout& l = *layout_;
  const int b = l.Border;
  const int c = l.LabelColumnWidth;
  const int headers = l.HalfDayHeight + l.HourNumberHeight;
  const int halfWidth = HalfDay * l.CellWidth;

  RenderShapeBitmap(
      grid, {.Style = ShapeStyle::Rectangle | ShapeStyle::InnerOutline, .Outline = FrameColor, .Inner = FrameLine});
  FillRect(grid, {b, b, c, headers + Days * l.CellHeight}, FrameColor);
  DrawVLine(grid, {b + c - 1, b}, headers + Days * l.CellHeight, FrameLine);
  for (int half = 0; half < 2; ++half) {
    const int x = b + c + half * halfWidth;
    TRY(PaintGradient(grid, {x, b, halfWidth, l.HalfDayHeight}, HalfDayHeaders[half]));
    FillRect(grid, {x, b + l.HalfDayHeight, halfWidth, l.HourNumberHeight}, HourRows[half]);
    DrawHLine(grid, {x, b + l.HalfDayHeight}, halfWidth, HourRowLine);
    for (int day = 0; day < Days; ++day) {
      const Rect row = {x, b + headers + day * l.CellHeight, halfWidth, l.CellHeight};
      TRY(PaintGradient(grid, row, CellRows[half][day % 2]));
    }
  }
  TRY(DrawGridLines(grid, {b + c, b + headers, Hours * l.CellWidth, Days * l.CellHeight}, {l.CellHeight, Days, RowLine},
                    {l.CellWidth, Hours, ColumnLine}));
  DrawAntiAliasedLine(grid, {b, b}, {b + c - 1, b + headers - 1}, ColumnLine);
  for (int hour = 0; hour < Hours; ++hour) {
    const Rect number = {b + c + hour * l.CellWidth, b + l.HalfDayHeight, l.CellWidth, l.HourNumberHeight};
    TRY(BlendCentered(grid, number, HiiGetString(HourNumber(hour)), l.HourFont, LightInk));
  }
  return EFI_SUCCESS;
}

/// The half-day names over the headers, and the day names in their column.
EFI_STATUS GwtScheduleDialog::PaintGridLabels(Canvas grid) {
  const GwtScheduleLayout& l = *layout_;
  const int b = l.Border;
  const int halfWidth = HalfDay * l.CellWidth;
  for (int half = 0; half < 2; ++half) {
    const Rect header = {b + l.LabelColumnWidth + half * halfWidth, b, halfWidth, l.HalfDayHeight};
    const Str name = half == 0 ? Str::GwtAm : Str::GwtPm;
    TRY(BlendCentered(grid, header, HiiGetString(name), l.LabelFont, HalfDayInk[half]));
  }
  for (int day = 0; day < Days; ++day) {
    const Rect inGrid = {b, b + l.HalfDayHeight + l.HourNumberHeight + day * l.CellHeight, l.LabelColumnWidth,
                         l.CellHeight};
    TRY(BlendCentered(grid, inGrid, HiiGetString(DayName(day)), l.LabelFont, LightInk));
  }
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::CreateHighlights() {
  const GwtScheduleLayout& l = *layout_;
  TRY(PaintHighlightFace(hourHighlightFace_, {l.CellWidth - 1, l.HourNumberHeight}));
  DrawHLine(hourHighlightFace_, {0, 0}, hourHighlightFace_.Width(), HourHighlightLine);
  TRY(PaintHighlightFace(dayHighlightFace_, {l.LabelColumnWidth, l.CellHeight - 1}));
  DrawVLine(dayHighlightFace_, {dayHighlightFace_.Width() - 1, 0}, dayHighlightFace_.Height(), DayHighlightLine);
  TRY(RestoreFace(hourHighlight_, hourHighlightFace_));
  TRY(RestoreFace(dayHighlight_, dayHighlightFace_));
  hourHighlight_.KeyTransparent = false;
  dayHighlight_.KeyTransparent = false;
  return EFI_SUCCESS;
}

/// Each mark is a layer of its own for one update, over the same pixels.
void GwtScheduleDialog::DrawCellMarks() {
  const PixelView mark = cellMark_.Pixels;
  if (mark.Empty()) return;
  for (int day = 0; day < Days; ++day) {
    for (int hour = 0; hour < Hours; ++hour) {
      if ((schedule_.Day(day) & HourBit(hour)) == 0) continue;
      const Point at = CellCursor(day, hour).Centered(mark.Size());
      static_cast<void>(AddSharedOneShotLayer(at, mark, {.PerPixelAlpha = cellMark_.HasAlpha}));
    }
  }
}

EFI_STATUS GwtScheduleDialog::DrawCursorDecoration() {
  if (!cursorMoved_ || !gridFocus_) return EFI_SUCCESS;
  switch (CursorPlace()) {
    case Place::DayLabel: return DrawDayHighlight(CursorDay());
    case Place::HourHeader: return DrawHourHighlight(CursorHour());
    case Place::Cell: {
      const Rect frame = {cursor_.X, cursor_.Y, cursor_.Width - 1, cursor_.Height};
      TRY(CreateShapeLayer(frame, CellCursorShape));
      return DrawHintBox(CursorDay(), CursorHour());
    }
    case Place::Button: break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::DrawDayHighlight(int day) {
  TRY(RestoreFace(dayHighlight_, dayHighlightFace_));
  dayHighlight_.Position = DayLabelCursor(day).Origin() + Point{0, 1};
  BringLayerToTop(dayHighlight_);
  const Rect face = dayHighlight_.Pixels().Bounds();
  return BlendCentered(dayHighlight_.Pixels(), face, HiiGetString(DayName(day)), layout_->HighlightedDayFont, LightInk);
}

EFI_STATUS GwtScheduleDialog::DrawHourHighlight(int hour) {
  TRY(RestoreFace(hourHighlight_, hourHighlightFace_));
  hourHighlight_.Position = cursor_.Origin();
  BringLayerToTop(hourHighlight_);
  const FontSize font = {layout_->HourFont.Width + 2, layout_->HourFont.Height + 2};
  const Rect face = hourHighlight_.Pixels().Bounds();
  return BlendCentered(hourHighlight_.Pixels(), face, HiiGetString(HourNumber(hour)), font, LightInk);
}

/// Names the cursor's day and hour beside it, on the side where the grid has room.
EFI_STATUS GwtScheduleDialog::DrawHintBox(int day, int hour) {
  const GwtScheduleLayout& l = *layout_;
  const String text = TRY(Format(u"%s , %s", HiiGetString(DayName(day)).View(), HiiGetString(HourRange(hour)).View()));
  const HintSpacing spacing = HintSpacingFor(l.ScreenWidth);
  const Extent size = {GetStringPixelWidth(text, l.HintFont) + 2 * spacing.Horizontal,
                       l.HintFont.Height + 2 * spacing.Vertical};
  PixelBuffer box = TRY(AllocatePixelBuffer(size));
  const Rect inside = Rect::At({}, size).Inset(HintShapeInset);
  DrawShapeOnCanvas(box, inside, HintShape);
  TRY(BlendCentered(box, Rect::At({}, size), text, l.HintFont, HintInk));

  const bool fitsRight = cursor_.Right() + size.Width <= GridArea().Right();
  const int x = fitsRight ? cursor_.X + l.CellWidth - spacing.Margin : cursor_.X - size.Width + spacing.Margin;
  const int y =
      day < FirstDayHintedAbove ? cursor_.Y + l.CellHeight - spacing.Margin : cursor_.Y - size.Height + spacing.Margin;
  return AddOneShotLayer({x, y}, std::move(box), {.KeyTransparent = true});
}

// Edits. Only the whole-day toggle touches bits 24 to 31.

/// The first toggle of a day fills it, whatever it held; the next clears it.
void GwtScheduleDialog::ToggleDay(int day) {
  const uint8_t bit = static_cast<uint8_t>(1U << day);
  schedule_.Day(day) = (dayToggles_ & bit) == 0 ? ScheduleBitmap::WholeDay : 0;
  dayToggles_ ^= bit;
}

/// An hour that every day has is cleared from all of them; otherwise every day gets it.
void GwtScheduleDialog::ToggleHourEverywhere(int hour) {
  bool everyDay = true;
  for (int day = 0; day < Days; ++day) everyDay &= (schedule_.Day(day) & HourBit(hour)) != 0;
  for (int day = 0; day < Days; ++day) {
    uint32_t& word = schedule_.Day(day);
    word = everyDay ? word & ~HourBit(hour) : word | HourBit(hour);
  }
}

void GwtScheduleDialog::FlipHourOfEachDay(int hour) {
  for (int day = 0; day < Days; ++day) schedule_.Day(day) ^= HourBit(hour);
}

void GwtScheduleDialog::FlipCell(int day, int hour) { schedule_.Day(day) ^= HourBit(hour); }

// Input.

/// The pointer works on the grid whoever has the focus: any reading over it moves the cursor, and a click edits.
EFI_STATUS GwtScheduleDialog::ScheduleGridMouse(const ActionRecord& action) {
  cursorMoved_ = false;
  const UiActionCode code = action.Code();
  if (code == ActionEscape) return EFI_ABORTED;
  const bool click = code == ActionMouseClick;
  const Point at = action.Mouse.Position;
  if (action.IsMouseIn(DayLabels())) {
    const int day = (at.Y - DayLabels().Y) / layout_->CellHeight;
    cursor_ = DayLabelCursor(day);
    if (click) ToggleDay(day);
  } else if (action.IsMouseIn(HourHeaders())) {
    const int hour = (at.X - HourHeaders().X) / layout_->CellWidth;
    cursor_ = HourHeaderCursor(hour);
    if (click) ToggleHourEverywhere(hour);
  } else if (action.IsMouseIn(Cells())) {
    const int day = (at.Y - Cells().Y) / layout_->CellHeight;
    const int hour = (at.X - Cells().X) / layout_->CellWidth;
    cursor_ = CellCursor(day, hour);
    if (click) FlipCell(day, hour);
  } else {
    return EFI_UNSUPPORTED;
  }
  cursorMoved_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::ScheduleGridKeyboard(const ActionRecord& action) {
  const UiActionCode code = action.Code();
  cursorMoved_ = true;
  switch (code) {
    case ActionTab: MoveFocusByTab(); return EFI_SUCCESS;
    case ActionEscape: return EFI_ABORTED;
    case ActionLeft:
    case ActionRight:
    case ActionUp:
    case ActionDown:
    case ActionEnter: return gridFocus_ ? MoveByKey(code) : EFI_UNSUPPORTED;
    default: return EFI_UNSUPPORTED;
  }
}

/// Arrows wrap around each row and column, through the day names and the hour numbers; Enter edits.
EFI_STATUS GwtScheduleDialog::MoveByKey(UiActionCode code) {
  const int day = CursorDay();
  const int hour = CursorHour();
  const int last = Hours - 1;
  const int lastDay = Days - 1;
  switch (CursorPlace()) {
    case Place::DayLabel:
      if (code == ActionLeft) cursor_ = CellCursor(day, last);
      if (code == ActionRight) cursor_ = CellCursor(day, 0);
      if (code == ActionUp) cursor_ = DayLabelCursor(day == 0 ? lastDay : day - 1);
      if (code == ActionDown) cursor_ = DayLabelCursor(day == lastDay ? 0 : day + 1);
      if (code == ActionEnter) ToggleDay(day);
      break;
    case Place::Cell:
      if (code == ActionLeft) cursor_ = hour == 0 ? DayLabelCursor(day) : CellCursor(day, hour - 1);
      if (code == ActionRight) cursor_ = hour == last ? DayLabelCursor(day) : CellCursor(day, hour + 1);
      if (code == ActionUp) cursor_ = day == 0 ? HourHeaderCursor(hour) : CellCursor(day - 1, hour);
      if (code == ActionDown) cursor_ = day == lastDay ? HourHeaderCursor(hour) : CellCursor(day + 1, hour);
      if (code == ActionEnter) FlipCell(day, hour);
      break;
    case Place::HourHeader:
      if (code == ActionLeft) cursor_ = HourHeaderCursor(hour == 0 ? last : hour - 1);
      if (code == ActionRight) cursor_ = HourHeaderCursor(hour == last ? 0 : hour + 1);
      if (code == ActionUp) cursor_ = CellCursor(lastDay, hour);
      if (code == ActionDown) cursor_ = CellCursor(0, hour);
      if (code == ActionEnter) FlipHourOfEachDay(hour);
      break;
    case Place::Button: return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

/// Tab goes from the grid to Ok, to Cancel, and back to where the cursor was on the grid.
void GwtScheduleDialog::MoveFocusByTab() {
  const Point at = cursor_.Origin();
  if (at == ok_.Bounds.Origin()) {
    cursor_ = Rect::At(cancel_.Bounds.Origin(), cursor_.Size());
    ok_.SetFlags(ButtonFlags::Highlighted, false);
    cancel_.SetFlags(ButtonFlags::Highlighted, true);
  } else if (at == cancel_.Bounds.Origin()) {
    cursor_ = Rect::At(savedCursor_, cursor_.Size());
    ok_.SetFlags(ButtonFlags::Highlighted, false);
    cancel_.SetFlags(ButtonFlags::Highlighted, false);
    gridFocus_ = true;
  } else {
    savedCursor_ = at;
    cursor_ = Rect::At(ok_.Bounds.Origin(), cursor_.Size());
    ok_.SetFlags(ButtonFlags::Highlighted, true);
    cancel_.SetFlags(ButtonFlags::Highlighted, false);
    gridFocus_ = false;
  }
}

}  // namespace foyer
