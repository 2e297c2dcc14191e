#include "ui/popups/Popup.h"

#include <algorithm>

#include "graphics/raster/Effects.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "ui/application/Application.h"
#include "ui/controls/Memo.h"

namespace foyer {
namespace {

constexpr int ShadeAlpha = 204;
constexpr int ShadeBlurInset = 2;
/// The title is centred in what the close button leaves of the width.
constexpr int CloseButtonRoom = 25;
constexpr int CloseButtonTop = 6;
constexpr int TitleTopWithoutMargins = 8;

Rect Inset(Rect area, Margins by) {
  return {area.X + by.Left, area.Y + by.Top, area.Width - by.Left - by.Right, area.Height - by.Top - by.Bottom};
}

/// The help text stays sharp on the blurred screen, since it explains what the popup asks.
void DrawHelpText() {
  if (UiPage* page = CurrentUiPage()) page->HelpMemo().Draw();
}

}  // namespace

UiPopup::UiPopup() : TitleFont(ActiveLayout().PopupFrameMetrics.TitleFont) {
  window_.KeyTransparent = false;
  closeButton_.SetCallback([this] { closeRequested_ = true; });
}

UiPopup::~UiPopup() { Erase(); }

void UiPopup::Erase() {
  RemoveLayer(window_);
  window_.SetPixels({});
  if (!std::exchange(shown_, false)) return;
  if (std::exchange(countedAsOpen_, false) && gUiOpenWindowCount > 0) --gUiOpenWindowCount;
  AddOneShotLayer(std::move(backdrop_));
  UpdateScreen();
}

void UiPopup::CenterOnScreen(Extent size) {
  const Rect room = Inset(gGraphicsScreen.Bounds(), ActiveLayout().PopupFrameMetrics.Window);
  size = {std::min(size.Width, room.Width), std::min(size.Height, room.Height)};
  Bounds = Rect::At(gGraphicsScreen.Bounds().Centered(size), size);
}

Rect UiPopup::WindowArea() const {
  if (!Has(style_, PopupStyle::Margins)) return Bounds;
  const Margins margins = ActiveLayout().PopupFrameMetrics.Window;
  return Inset(Bounds, {-margins.Left, -margins.Right, -margins.Top, -margins.Bottom});
}

void UiPopup::SaveBackdrop() {
  shown_ = true;
  countedAsOpen_ = Has(style_, PopupStyle::Modal);
  if (countedAsOpen_) backdrop_ = ShowModalBackdrop([] { DrawHelpText(); });
  // Only the first modal window blurs and restores the whole screen.
  if (!backdrop_) backdrop_ = CreateSnapshotLayer(WindowArea());
}

EFI_STATUS UiPopup::Draw() {
  if (!gGraphicsScreen.IsRunning()) return EFI_NOT_READY;
  if (Has(style_, PopupStyle::Bare)) return EFI_SUCCESS;
  if (!shown_) SaveBackdrop();
  if (!window_.HasPixels()) TRY(PaintWindow());
  BringLayerToTop(window_);
  return Has(style_, PopupStyle::CloseButton) ? DrawCloseButton() : EFI_SUCCESS;
}

EFI_STATUS UiPopup::PaintWindow() {
  const Rect area = WindowArea();
  PixelBuffer window = TRY(ReadPixelRect(gGraphicsScreen.LastFlushed, area));
  if (Has(style_, PopupStyle::Framed)) {
    TRY(PaintFrame(window));
    if (Has(style_, PopupStyle::Title)) TRY(PaintTitle(window));
  } else {
    FillRect(window, window.Bounds(), InnerColor);
    DrawRect(window, window.Bounds(), FillColor);
  }
  window_.Position = area.Origin();
  window_.SetPixels(std::move(window));
  return EFI_SUCCESS;
}

EFI_STATUS UiPopup::PaintFrame(Canvas window) const {
  const auto& metrics = ActiveLayout().PopupFrameMetrics;
  const Rect frame = Rect::At(Bounds.Origin() - WindowArea().Origin(), Bounds.Size());
  TRY(BoxBlur(window, BlurKernel::Box3x3));
  if (Has(style_, PopupStyle::OuterShading)) {
    BlendRect(window, frame, ShadeColor, ShadeAlpha);
    TRY(BlurBufferRegion(window, frame.Inset(ShadeBlurInset)));
  }
  if (Has(style_, PopupStyle::InnerShading)) {
    Margins insets = metrics.Inner;
    insets.Top += metrics.TitleBarHeight;
    FillRect(window, Inset(frame, insets), InnerColor);
  }
  if (Has(style_, PopupStyle::Margins)) {
    DrawDropShadow(window);
    DrawRoundedDropShadow(window);
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiPopup::PaintTitle(Canvas window) const {
  const auto& metrics = ActiveLayout().PopupFrameMetrics;
  const TextBitmap title = TRY(RenderGlyphString(Title, TitleFont, TitleColor));
  const int x = std::max(metrics.Window.Left, (window.Width() - title.Width() - CloseButtonRoom) / 2);
  const int centred = metrics.Window.Top + (metrics.Inner.Top + metrics.TitleBarHeight - title.Height()) / 2;
  const int y = Has(style_, PopupStyle::Margins) ? centred : TitleTopWithoutMargins;
  BlendPixelRect(window.Region({0, 0, window.Width() - metrics.Window.Right, window.Height()}), {x, y}, title.Pixels);
  return EFI_SUCCESS;
}

EFI_STATUS UiPopup::DrawCloseButton() {
  const ScreenLayout& layout = ActiveLayout();
  if (closeButton_.Bounds.Empty()) closeButton_.SetFaces(layout.CloseButtonImages);
  const Point topRight = {Bounds.Right() - layout.PopupFrameMetrics.CloseButtonMargin - closeButton_.Bounds.Width,
                          Bounds.Y + CloseButtonTop};
  closeButton_.SetPosition(Has(style_, PopupStyle::PlacedCloseButton) ? CloseButtonPosition : topRight);
  return closeButton_.Draw();
}

EFI_STATUS UiPopup::HandleAction(ActionRecord& action) {
  // Enter is for what the popup shows, even while the pointer rests on the close button.
  if (!Has(style_, PopupStyle::CloseButton) || !action.IsMouse()) return EFI_UNSUPPORTED;
  const EFI_STATUS status = closeButton_.HandleAction(action);
  return std::exchange(closeRequested_, false) ? EFI_ABORTED : status;
}

}  // namespace foyer
