// The internet-access schedule's editor: a window over the setup page with a grid of the week's hours, a legend, and
// Ok and Cancel. The grid's painting and its input are in ScheduleGrid.cpp.
#pragma once

#include "graphics/FvImage.h"
#include "platform/protocols/GwtSchedule.h"
#include "ui/popups/DialogWindow.h"

namespace foyer {

/// Where everything stands, for one screen mode. Offsets are from the window's top; sizes are in pixels.
struct GwtScheduleLayout {
  uint32_t ScreenWidth;
  uint32_t ScreenHeight;
  const EFI_GUID* CellMark;
  const EFI_GUID* Legend;
  int GridTop;
  int Border;
  int LabelColumnWidth;
  int HalfDayHeight;
  int HourNumberHeight;
  int CellWidth;
  int CellHeight;
  int LegendTop;
  int ButtonsTop;
  Extent ButtonSize;
  int ButtonGap;
  /// The half-day names, the day names and the legend.
  FontSize LabelFont;
  FontSize HourFont;
  FontSize HighlightedDayFont;
  FontSize HintFont;
  FontSize ButtonFont;
};

extern const GwtScheduleLayout GwtLayout1024;
extern const GwtScheduleLayout GwtLayout1920;

class GwtScheduleDialog final : public UiDialogWindow {
 public:
  /// The caller's argument is kept, and has no use here.
  explicit GwtScheduleDialog(UINTN argument) : argument_(argument) {}

  /// Takes the layout of the screen mode and the browser's pending schedule.
  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  /// EFI_ABORTED once Ok, Cancel, Esc or the close button has closed the window.
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  /// What the cursor stands on.
  enum class Place : uint8_t { DayLabel, HourHeader, Cell, Button };

  // The window's own parts.
  EFI_STATUS DrawLegend();
  EFI_STATUS CreateButtons();
  EFI_STATUS DrawButtons();
  void OnOk();

  // The grid.
  EFI_STATUS CreateScheduleGrid();
  EFI_STATUS PaintScheduleGrid(Canvas grid);
  EFI_STATUS PaintGridLabels(Canvas grid);
  EFI_STATUS CreateHighlights();
  void DrawCellMarks();
  EFI_STATUS DrawCursorDecoration();
  EFI_STATUS DrawDayHighlight(int day);
  EFI_STATUS DrawHourHighlight(int hour);
  EFI_STATUS DrawHintBox(int day, int hour);
  EFI_STATUS ScheduleGridMouse(const ActionRecord& action);
  EFI_STATUS ScheduleGridKeyboard(const ActionRecord& action);
  EFI_STATUS MoveByKey(UiActionCode code);
  void MoveFocusByTab();

  // Edits.
  void ToggleDay(int day);
  void ToggleHourEverywhere(int hour);
  void FlipHourOfEachDay(int hour);
  void FlipCell(int day, int hour);

  // Where things are.
  Rect GridArea() const { return grid_.Bounds(); }
  Rect DayLabels() const;
  Rect HourHeaders() const;
  Rect Cells() const;
  Rect DayLabelCursor(int day) const;
  Rect HourHeaderCursor(int hour) const;
  Rect CellCursor(int day, int hour) const;
  Place CursorPlace() const;
  int CursorDay() const;
  int CursorHour() const;

  UINTN argument_;
  ScheduleBitmap schedule_ = {};
  /// Bit d: the next whole-day toggle of day d clears it instead of filling it.
  uint8_t dayToggles_ = 0;
  const GwtScheduleLayout* layout_ = &GwtLayout1024;

  GraphicsLayer grid_{AfterFlush::Hide};
  GraphicsLayer legend_{AfterFlush::Hide};
  bool legendTextBlended_ = false;
  GraphicsLayer hourHighlight_{AfterFlush::Hide};
  PixelBuffer hourHighlightFace_;
  GraphicsLayer dayHighlight_{AfterFlush::Hide};
  PixelBuffer dayHighlightFace_;
  /// Every cell mark shows these pixels.
  FvImage cellMark_;

  UiButton ok_;
  UiButton cancel_;
  bool buttonsMade_ = false;
  bool closeRequested_ = false;
  String okText_;
  String cancelText_;

  /// The cursor's decoration is to be drawn.
  bool cursorMoved_ = false;
  /// The keys work on the grid; otherwise a button has the focus.
  bool gridFocus_ = false;
  /// The grid cursor's place while a button has the focus.
  Point savedCursor_;
  Rect cursor_;
};

}  // namespace foyer
