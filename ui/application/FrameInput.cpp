// How a frame deals timer ticks, keys and the mouse out to its controls.
#include <algorithm>

#include "board/favorites/Favorites.h"
#include "graphics/screen/Screen.h"
#include "ui/application/Application.h"
#include "ui/application/Frame.h"
#include "ui/application/Hotkeys.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {

EFI_STATUS UiFrame::HandleAction(ActionRecord& action) {
  if (controls_.empty()) return EFI_UNSUPPORTED;
  if (action.IsTimer()) return HandleTimer(action);
  if (action.IsKey()) return HandleKey(action);
  return action.IsMouse() ? MouseClickDispatch(action) : EFI_UNSUPPORTED;
}

EFI_STATUS UiFrame::HandleTimer(ActionRecord& action) {
  EFI_STATUS status = EFI_UNSUPPORTED;
  // By index: a control's driver may have the frame filled anew.
  for (size_t index = 0; index < controls_.size() && !IsRetired(); ++index) {
    if (controls_[index]->HandleAction(action) == EFI_SUCCESS) status = EFI_SUCCESS;
  }
  return status;
}

EFI_STATUS UiFrame::HandleKey(ActionRecord& action) {
  // The clock and the language selector are reached with Tab. An Enter that no row wants is not for them.
  const bool isWidget = Kind() == FrameKind::Clock || Kind() == FrameKind::Language;
  if (isWidget && OpenControl() == nullptr) return EFI_UNSUPPORTED;
  if (scrollBar_) scrollBar_->EndDrag();

  const UiActionCode code = action.Code();
  if (UiControl* control = FocusedControl()) {
    const EFI_STATUS status = control->HandleAction(action);
    if (control->IsRetired()) return EFI_SUCCESS;
    if (status == EFI_SUCCESS || control->Open) return status;
  }
  if (Kind() != FrameKind::Items) return EFI_UNSUPPORTED;

  // On an inconsistent page the user may still move about, but no key gets past this frame.
  const bool meansSomething = code != ActionNone || FindApplicationHotkey(action.Key) != nullptr;
  if (meansSomething && IsCurrentPageInconsistent()) action.ClearAction();
  return Navigate(code);
}

EFI_STATUS UiFrame::Navigate(UiActionCode code) {
  switch (code) {
    case ActionUp: return MoveFocus(Direction::Up);
    case ActionDown: return MoveFocus(Direction::Down);
    case ActionPageUp: ScrollUp(); return EFI_SUCCESS;
    case ActionPageDown: ScrollDown(); return EFI_SUCCESS;
    case ActionHome: TurnTo(0, Direction::Up); return EFI_SUCCESS;
    case ActionEnd: TurnTo(controls_.size() - 1, Direction::Down); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

EFI_STATUS UiFrame::MouseClickDispatch(ActionRecord& action) {
  if (UiControl* control = FocusedControl()) {
    const EFI_STATUS status = control->HandleAction(action);
    if (control->IsRetired()) return EFI_SUCCESS;
    if (Succeeded(status) || control->Open) return status;
  }
  if (Kind() != FrameKind::Items) return EFI_UNSUPPORTED;
  if (scrollBar_ && !IsPointInRect(Area(), action.Mouse.Position)) {
    // A drag of the thumb holds only while the pointer stays over the rows.
    scrollBar_->EndDrag();
    if (scrollBar_->Unhover()) return EFI_SUCCESS;
  } else if (scrollBar_ && scrollBar_->HandleAction(action) == EFI_SUCCESS) {
    return EFI_SUCCESS;
  }
  if (FavoriteButtonMouseAction(*this, action) == EFI_SUCCESS) return EFI_SUCCESS;

  // Merely moving the pointer does not bring the message up, or the user could not reach the row to mend.
  const UiActionCode code = action.Code();
  const bool pressed = code == ActionMouseClick || code == ActionEnter || code == ActionEscape;
  if (pressed && IsCurrentPageInconsistent()) action.ClearAction();

  if (code == ActionEscape) return EFI_UNSUPPORTED;
  if (action.Mouse.Wheel != 0) return HandleWheel(action);
  return code == ActionMouseClick ? HandleClick(action) : EFI_UNSUPPORTED;
}

EFI_STATUS UiFrame::HandleWheel(ActionRecord& action) {
  const int64_t wheel = action.Mouse.Wheel;
  // No more steps than there are rows, whatever count the mouse driver reports.
  const auto steps = static_cast<size_t>(std::min<int64_t>(wheel < 0 ? -wheel : wheel, controls_.size()));
  for (size_t notches = steps; notches > 0; --notches) {
    MoveFocus(wheel < 0 ? Direction::Up : Direction::Down);
  }
  UiControl* control = FocusedControl();
  if (control == nullptr) return EFI_SUCCESS;
  PlaceRows();
  MouseMoveTo(control->PointerRest());
  control->HandleAction(action);
  return EFI_SUCCESS;
}

EFI_STATUS UiFrame::HandleClick(ActionRecord& action) {
  for (size_t index = firstVisible_; index <= lastVisible_; ++index) {
    UiControl& control = *controls_[index];
    if (!IsPointInRect(control.Bounds, action.Mouse.Position) || !FocusControl(index)) continue;
    if (control.ActsOnFirstClick()) {
      // A popup blurs what is on the screen, which should show the new focus by then.
      gUiApplication->Draw();
      UpdateScreen();
      control.HandleAction(action);
    }
    return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

}  // namespace foyer
