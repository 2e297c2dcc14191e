#include "board/gwt/GwtScheduleDialog.h"

#include "assets/Pictures.h"
#include "board/gwt/GwtSchedule.h"
#include "board/screen/BoardScreen.h"
#include "core/Driver.h"
#include "core/lib/BrowserData.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "graphics/raster/Shapes.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "platform/SetupVariable.h"
#include "strings/Tokens.h"

namespace foyer {

constexpr GwtScheduleLayout GwtLayout1024 = {.ScreenWidth = 1024,
                                             .ScreenHeight = 768,
                                             .CellMark = &Picture::GwtCellMark1024,
                                             .Legend = &Picture::GwtLegend1024,
                                             .GridTop = 150,
                                             .Border = 2,
                                             .LabelColumnWidth = 80,
                                             .HalfDayHeight = 35,
                                             .HourNumberHeight = 35,
                                             .CellWidth = 37,
                                             .CellHeight = 37,
                                             .LegendTop = 110,
                                             .ButtonsTop = 550,
                                             .ButtonSize = {330, 45},
                                             .ButtonGap = 50,
                                             .LabelFont = {20, 20},
                                             .HourFont = {20, 20},
                                             .HighlightedDayFont = {22, 22},
                                             .HintFont = {16, 16},
                                             .ButtonFont = {26, 26}};

constexpr GwtScheduleLayout GwtLayout1920 = {.ScreenWidth = 1920,
                                             .ScreenHeight = 1080,
                                             .CellMark = &Picture::GwtCellMark1920,
                                             .Legend = &Picture::GwtLegend1920,
                                             .GridTop = 210,
                                             .Border = 2,
                                             .LabelColumnWidth = 150,
                                             .HalfDayHeight = 65,
                                             .HourNumberHeight = 65,
                                             .CellWidth = 68,
                                             .CellHeight = 53,
                                             .LegendTop = 155,
                                             .ButtonsTop = 785,
                                             .ButtonSize = {630, 64},
                                             .ButtonGap = 110,
                                             .LabelFont = {32, 32},
                                             .HourFont = {32, 32},
                                             .HighlightedDayFont = {36, 36},
                                             .HintFont = {26, 26},
                                             .ButtonFont = {38, 38}};

namespace {

constexpr Color LegendInk = 0xFAFAFA;
constexpr int LegendTextGap = 5;

struct ButtonFaces {
  TwoToneFace Normal;
  TwoToneFace Highlighted;
};
constexpr ButtonFaces OkFaces = {{0x10A1CE, 0x56D7FF, 0xB7DDED, 0x2080E2, 0x2080E2, 0x2389EF},
                                 {0x10A1CE, 0xFFFFFF, 0xFFFFFF, 0x2080E2, 0x2080E2, 0x2389EF}};
constexpr ButtonFaces CancelFaces = {{0xBD0404, 0xBD4747, 0xFFDDDD, 0xFF0000, 0xFF0000, 0xFF1E1E},
                                     {0xBD0404, 0xFFFFFF, 0xFFDDDD, 0xFF0000, 0xFF0000, 0xFF1E1E}};
constexpr Color ButtonText = 0xC8C8C8;
constexpr Color ButtonTextLit = 0xFAFAFA;
/// A button under the pointer or with the focus shows its text this much larger.
constexpr int LitTextGrowth = 3;

EFI_STATUS PaintButton(UiButton& button, const ButtonFaces& faces, Extent size) {
  PixelBuffer normal = TRY(AllocatePixelBuffer(size));
  PixelBuffer lit = TRY(AllocatePixelBuffer(size));
  DrawTwoToneButtonFace(normal, faces.Normal);
  DrawTwoToneButtonFace(lit, faces.Highlighted);
  button.SetFaces(std::move(normal), std::move(lit));
  button.SetTextColors(ButtonText, ButtonTextLit);
  return EFI_SUCCESS;
}

constinit GwtScheduleProtocol gGwtScheduleProtocol = {ShowGwtScheduleDialog};

}  // namespace

EFI_STATUS GwtScheduleDialog::Initialize() {
  SetTitle(HiiGetString(Str::GwtTitle));
  layout_ = &ChooseBoardLayout(GwtLayout1024, GwtLayout1920);
  // Without a pending copy to read, the schedule starts empty rather than with whatever the memory held.
  schedule_ = {};
  if (Failed(GetBrowserData(MutableBytesOf(schedule_), &SetupVariableGuid, ScheduleVariableName))) schedule_ = {};
  okText_ = HiiGetString(Str::GwtOk);
  cancelText_ = HiiGetString(Str::GwtCancel);
  gridFocus_ = false;
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::Draw() {
  TRY(UiDialogWindow::Draw());
  if (!grid_.HasPixels()) {
    TRY(CreateScheduleGrid());
    TRY(CreateHighlights());
    legend_.ShowPicture(*layout_->Legend);
    legend_.Position = {GridArea().X, Bounds.Y + layout_->LegendTop};
    cellMark_ = LoadFvImage(*layout_->CellMark);
    cursor_ = DayLabelCursor(0);
    cursorMoved_ = true;
    gridFocus_ = true;
  } else {
    BringLayerToTop(grid_);
  }
  BringLayerToTop(legend_);
  TRY(DrawLegend());

  if (buttonsMade_ && (cursor_.Origin() == ok_.Bounds.Origin() || cursor_.Origin() == cancel_.Bounds.Origin())) {
    gridFocus_ = false;
  }
  TRY(DrawButtons());
  DrawCellMarks();
  return DrawCursorDecoration();
}

/// The text goes into the window itself, beside the picture, once.
EFI_STATUS GwtScheduleDialog::DrawLegend() {
  const Canvas window = WindowPixels();
  if (legendTextBlended_ || window.Empty()) return EFI_SUCCESS;
  const TextBitmap text = TRY(RenderGlyphString(HiiGetString(Str::GwtLegend).View(), layout_->LabelFont, LegendInk));
  const Rect picture = legend_.Bounds();
  const Point at = {picture.Right() + LegendTextGap, picture.Y + (picture.Height - text.Height()) / 2};
  BlendPixelRect(window, at - Bounds.Origin(), text.Pixels);
  legendTextBlended_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::CreateButtons() {
  const Extent size = layout_->ButtonSize;
  TRY(PaintButton(ok_, OkFaces, size));
  TRY(PaintButton(cancel_, CancelFaces, size));
  const int x = Bounds.X + (Bounds.Width - 2 * size.Width - layout_->ButtonGap) / 2;
  const int y = Bounds.Y + layout_->ButtonsTop;
  ok_.SetPosition({x, y});
  cancel_.SetPosition({x + size.Width + layout_->ButtonGap, y});
  TRY(ok_.SetText(okText_));
  TRY(cancel_.SetText(cancelText_));
  ok_.SetCallback([this] { OnOk(); });
  cancel_.SetCallback([this] { closeRequested_ = true; });
  buttonsMade_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS GwtScheduleDialog::DrawButtons() {
  if (!buttonsMade_) TRY(CreateButtons());
  for (UiButton* button : {&ok_, &cancel_}) {
    const bool lit = button->Focused || Has(button->Flags(), ButtonFlags::Highlighted);
    const int growth = lit ? LitTextGrowth : 0;
    button->SetFont({layout_->ButtonFont.Width + growth, layout_->ButtonFont.Height + growth});
    TRY(button->Draw());
  }
  return EFI_SUCCESS;
}

/// The window closes whether or not the browser took the schedule.
void GwtScheduleDialog::OnOk() {
  static_cast<void>(SetBrowserData(BytesOf(schedule_), &SetupVariableGuid, ScheduleVariableName));
  closeRequested_ = true;
}

EFI_STATUS GwtScheduleDialog::HandleAction(ActionRecord& action) {
  EFI_STATUS status = UiDialogWindow::HandleAction(action);
  if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  for (UiButton* button : {&ok_, &cancel_}) {
    status = button->HandleAction(action);
    if (closeRequested_) return EFI_ABORTED;
    if (status == EFI_SUCCESS) return status;
  }
  if (action.IsMouse()) return ScheduleGridMouse(action);
  if (action.IsKey()) return ScheduleGridKeyboard(action);
  return status;
}

EFI_STATUS InstallGwtScheduleProtocol() {
  if (HandleProtocol<GwtScheduleProtocol>(gImageHandle) == &gGwtScheduleProtocol) return EFI_SUCCESS;
  return InstallProtocol(gGwtScheduleProtocol, gImageHandle).Status();
}

EFI_STATUS ShowGwtScheduleDialog(UINTN argument) {
  auto dialog = TRY(Make<GwtScheduleDialog>(argument));
  TRY(dialog->Initialize());
  static_cast<void>(RunBoardScreen(*dialog, BoardScreenRedraw::EverySecond));
  return EFI_SUCCESS;
}

}  // namespace foyer
