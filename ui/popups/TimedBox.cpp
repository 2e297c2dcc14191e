// A timed box outlives the call that made it, and may outlive the screen too. So it is kept as a mere picture, of which
// only the newest is shown, and taking it away never touches a pixel that someone else has drawn since.
#include "ui/popups/TimedBox.h"

#include <algorithm>

#include "core/lib/Event.h"
#include "core/lib/Scope.h"
#include "core/post/Display.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "ui/application/Application.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/MessageBox.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

constexpr uint64_t RetryDelay = Milliseconds(100);
constexpr UINTN LongestSeconds = UINT32_MAX;

struct TimedBox {
  Point Position;
  PixelBuffer Face;
  /// What the face covers; empty while the box is not shown.
  PixelBuffer Under;
  Event Timer;
};

/// Oldest first.
constinit Vector<Owned<TimedBox>> gTimedBoxes;

void Show(Point position, PixelBuffer& pixels) {
  if (gGraphicsScreen.IsRunning()) {
    AddSharedOneShotLayer(position, pixels);
    UpdateScreen();
  } else {
    SendPixels(pixels.data(), Rect::At(position, pixels.Size()), pixels.Bounds());
  }
}

void LayNewest() {
  if (gTimedBoxes.empty()) return;
  TimedBox& box = *gTimedBoxes.back();
  box.Under = ReadShownPixels(Rect::At(box.Position, box.Face.Size())).ValueOr();
  Show(box.Position, box.Face);
}

void LiftNewest() {
  if (gTimedBoxes.empty()) return;
  TimedBox& box = *gTimedBoxes.back();
  const PixelBuffer under = std::move(box.Under);
  PixelBuffer shown = ReadShownPixels(Rect::At(box.Position, under.Size())).ValueOr();
  for (int y = 0; y < shown.Height(); ++y) {
    const auto face = box.Face.View().Row(y);
    const auto row = shown.View().Row(y);
    for (size_t x = 0; x < row.size(); ++x) {
      if (!ColorDiffers(row[x], face[x])) row[x] = under.View().Row(y)[x];
    }
  }
  Show(box.Position, shown);
  // The page under the box may have changed since it was laid down.
  if (gUiApplication != nullptr) gUiApplication->Redraw = gUiApplication->Repaint = true;
}

void Remove(const TimedBox& box) {
  const bool shown = &box == gTimedBoxes.back().Get();
  if (shown) LiftNewest();
  gTimedBoxes.Erase(std::ranges::find(gTimedBoxes, &box, &Owned<TimedBox>::Get) - gTimedBoxes.begin());
  if (shown) LayNewest();
}

void InfoBoxTimeoutCallback(EFI_EVENT /*timer*/, void* context) {
  const TimedBox& box = *static_cast<TimedBox*>(context);
  if (!gGraphicsScreen.IsRunning()) return Remove(box);
  // An open window will put back the screen that it found, with the box on it.
  if (gUiOpenWindowCount != 0 || !DrawFromTimer([&] { Remove(box); })) box.Timer.SetTimer(TimerRelative, RetryDelay);
}

EFI_STATUS PaintFace(TimedBox& box, std::u16string_view title, std::u16string_view message) {
  const PopupScreen screen;
  TRY(screen.Status());
  const auto window = TRY(Make<UiMessageBox>());
  window->SetStyle(Without(PopupStyle::Floating, PopupStyle::CloseButton | PopupStyle::Margins));
  TRY(window->Initialize(title, message, MessageBoxType::TextOnly));
  TRY(window->Draw());
  UpdateScreen();
  box.Position = window->Bounds.Origin();
  box.Face = TRY(ReadShownPixels(window->Bounds));
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ShowTimedInfoBox(const CHAR16* title, const CHAR16* message, UINTN seconds, EFI_EVENT* timer) {
  const RaisedTpl noTimeouts(TPL_CALLBACK);
  LiftNewest();
  const Finally lay(LayNewest);
  // A box that cannot be made answers an error, which no caller can take for a success.
  auto box = TRY(Make<TimedBox>());
  TRY(PaintFace(*box, title != nullptr ? title : u"", message != nullptr ? message : u""));
  if (seconds != 0) {
    const uint64_t delay = Seconds(std::min(seconds, LongestSeconds));
    box->Timer = TRY(CreateTimerEvent(InfoBoxTimeoutCallback, box.Get(), TimerRelative, delay));
  }
  TRY(gTimedBoxes.Append(std::move(box)));
  if (seconds != 0 && timer != nullptr) *timer = gTimedBoxes.back()->Timer.Get();
  return EFI_SUCCESS;
}

void DrawTimedInfoBox() {
  // A box without a time would stand in the way for good.
  if (gTimedBoxes.empty() || !gTimedBoxes.back()->Timer) return;
  AddSharedOneShotLayer(gTimedBoxes.back()->Position, gTimedBoxes.back()->Face);
}

}  // namespace foyer
