// What keys and the mouse do on the fan-curve editor: a keyboard focus that moves between the tab column, the modes,
// the sources, the drag points and the command row, and the questions asked before edits are lost.
#include "board/fan/FanTuningScreen.h"
#include "core/lib/HiiString.h"
#include "ui/popups/Boxes.h"

namespace foyer {
namespace {

// ShowMessageBoxText's answer is compared with this value, and any other answer counts as no.
constexpr uint8_t Yes = 0;

// A no does different things to the two callers: ConfirmTabChange then throws the tab's edits
// away, while FanTuningExit keeps the editor open with the edits in place.
bool Answered(Str question) {
  return ShowMessageBoxText(HiiGetString(Str::FanTitle), HiiGetString(question), MessageBoxType::YesNo) == Yes;
}

}  // namespace

EFI_STATUS FanTuningScreen::HandleAction(ActionRecord& action) {
  // Must come first, because the Discard and Apply handlers refuse every action while the current
  // tab's `Modified` is 0.
  RecomputeModified();
  // The base window sees each action before the editor does. A request to close that it reports
  // goes through FanTuningExit, so the question about unapplied edits is asked on that way out
  // too.
  const EFI_STATUS closing = UiDialogWindow::HandleAction(action);
  if (closing == EFI_SUCCESS) return EFI_SUCCESS;
  if (closing == EFI_ABORTED) return FanTuningExit();

  // Sampled once before the handlers run and once after, since FanSourceButtonKey answers
  // EFI_UNSUPPORTED when the pointer has merely changed a highlight.
  const auto sourceHighlights = [this] {
    return std::array{Has(sources_[0].Button.Flags(), ButtonFlags::Highlighted),
                      Has(sources_[1].Button.Flags(), ButtonFlags::Highlighted)};
  };
  const std::array<bool, 2> litSources = sourceHighlights();
  EFI_STATUS status = EFI_UNSUPPORTED;
  using Handler = EFI_STATUS (FanTuningScreen::*)(ActionRecord&);
  // The first handler that takes the action ends the loop, and that matters for keys. Down in the
  // mode row moves the focus to the sources and answers EFI_SUCCESS; were the loop to go on,
  // FanSourceButtonKey would find the focus on its own row and act on the same key again. Escape
  // is looked at after the loop, so that a grabbed point can use it to let go instead of leaving
  // the editor.
  for (const Handler handler :
       {&FanTuningScreen::FanDiscardButtonKey, &FanTuningScreen::FanApplyButtonKey,
        &FanTuningScreen::FanExitButtonAction, &FanTuningScreen::FanTabFocusKey, &FanTuningScreen::FanModeButtonKey,
        &FanTuningScreen::FanSourceButtonKey, &FanTuningScreen::FanPointAction}) {
    status = (this->*handler)(action);
    if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  }
  // Nothing on the screen moves by itself, so a timer tick leaves it as it is; the loop keeps the clock going.
  if ((action.IsKey() || action.IsMouse()) && action.Code() == ActionEscape) return FanTuningExit();
  // A source button that the pointer merely passes changes no setting, but its highlight is shown.
  if (sourceHighlights() != litSources) return EFI_SUCCESS;
  return status;
}

// Recomputes the current tab alone. The other tabs keep the flag they had when they were left, and
// FanTuningExit relies on those flags to find unapplied edits.
void FanTuningScreen::RecomputeModified() {
  settings_.Current().Modified = settings_.IsFanCurveModified(settings_.CurrentTab());
}

// The command row.

EFI_STATUS FanTuningScreen::FanDiscardButtonKey(ActionRecord& action) {
  if (settings_.Current().Modified == 0) return EFI_UNSUPPORTED;
  return CommandButtonKey(action, discard_, FanFocusArea::Discard);
}

EFI_STATUS FanTuningScreen::FanApplyButtonKey(ActionRecord& action) {
  if (settings_.Current().Modified == 0) return EFI_UNSUPPORTED;
  return CommandButtonKey(action, apply_, FanFocusArea::Apply);
}

EFI_STATUS FanTuningScreen::FanExitButtonAction(ActionRecord& action) {
  return CommandButtonKey(action, exit_, FanFocusArea::Exit);
}

// Shared by the three command buttons; `own` is both the focus area of `button` and the way to
// tell which one it is. Mouse actions always reach the button, keys only while the focus is on it.
EFI_STATUS FanTuningScreen::CommandButtonKey(ActionRecord& action, UiButton& button, FanFocusArea own) {
  const bool isExit = own == FanFocusArea::Exit;
  if (action.IsMouse()) {
    // The exit button's callback merely raises this flag. Clearing it first, then testing it after
    // HandleAction, tells a real press from an action that the button took without being pressed.
    leaveRequest_ = false;
    const EFI_STATUS status = button.HandleAction(action);
    if (isExit && status == EFI_SUCCESS && std::exchange(leaveRequest_, false)) return FanTuningExit();
    return status;
  }
  // A key belongs to a button only while the focus is on it.
  if (!action.IsKey() || focus_ != own) return EFI_UNSUPPORTED;
  // The button has the focus just for the length of this call. `focus_` stays the one lasting
  // record of where the keys go.
  button.SetFocus(true);
  const EFI_STATUS status = button.HandleAction(action);
  button.SetFocus(false);
  if (status == EFI_SUCCESS) {
    if (isExit) {
      if (!std::exchange(leaveRequest_, false)) return EFI_SUCCESS;
      // When the user chooses to stay, FanTuningExit answers EFI_SUCCESS and has already switched
      // to the first tab with edits. The focus then remains on Exit.
      const EFI_STATUS leaving = FanTuningExit();
      if (leaving == EFI_ABORTED) return leaving;
    } else {
      // Discard has just zeroed `Modified`, and with that flag at 0 both Discard and Apply refuse
      // keys. Exit takes keys in either state, so the focus goes there rather than staying on a
      // button that may no longer answer.
      focus_ = FanFocusArea::Exit;
      settings_.Current().FocusedModeButton = NoFanCursor;
      HighlightFanModeButtons();
      ClearCommandHighlights();
      exit_.SetFlags(ButtonFlags::Highlighted, true);
    }
    MovePointerToFanFocus();
    return EFI_SUCCESS;
  }
  const bool modified = settings_.Current().Modified != 0;
  // The row runs Discard, Apply, Exit. Left from Exit skips to the tab column when nothing is
  // modified, because the two buttons between are disabled then.
  switch (action.Code()) {
    case ActionLeft:
      if (own == FanFocusArea::Discard) {
        GoToTabColumn();
        settings_.Current().FocusedSourceButton = NoFanCursor;
        HighlightFanSourceButtons();
      } else if (own == FanFocusArea::Apply) {
        focus_ = FanFocusArea::Discard;
      } else if (modified) {
        focus_ = FanFocusArea::Apply;
      } else {
        GoToTabColumn();
      }
      break;
    case ActionRight:
      if (own == FanFocusArea::Exit) return status;
      focus_ = own == FanFocusArea::Discard ? FanFocusArea::Apply : FanFocusArea::Exit;
      break;
    case ActionUp: UpFromCommandRow(); break;
    default: return status;
  }
  button.SetFlags(ButtonFlags::Highlighted, false);
  // The command button that the keys moved to shows it, as it would under the pointer that moves onto it.
  if (focus_ == FanFocusArea::Discard) discard_.SetFlags(ButtonFlags::Highlighted, true);
  if (focus_ == FanFocusArea::Apply) apply_.SetFlags(ButtonFlags::Highlighted, true);
  if (focus_ == FanFocusArea::Exit) exit_.SetFlags(ButtonFlags::Highlighted, true);
  MovePointerToFanFocus();
  return EFI_SUCCESS;
}

void FanTuningScreen::ClearCommandHighlights() {
  for (UiButton* button : {&discard_, &apply_, &exit_}) button->SetFlags(ButtonFlags::Highlighted, false);
}

// Goes to the lowest row that the tab shows above the commands: the drag points in Customize,
// otherwise the sources, otherwise the modes. For example, mode 2 on a tab with sources lands on
// the source in use, while mode 4 lands on its own mode button because Full Speed hides the
// sources.
void FanTuningScreen::UpFromCommandRow() {
  FanTabState& tab = settings_.Current();
  ClearCommandHighlights();
  if (tab.Mode == ModeCustomize) {
    FocusFanPointRow();
  } else if (!tab.HasSources() || tab.Mode == ModeFullSpeed) {
    // A mode of 5 or more, including NoFanChoice, has no button, so the cursor falls back to
    // Silent.
    FocusModeButtons(tab.Mode < FanModeCount ? tab.Mode : ModeSilent, true);
  } else if (tab.Mode == NoFanChoice) {
    FocusModeButtons(3, false);
  } else {
    focus_ = FanFocusArea::Sources;
    tab.FocusedSourceButton = tab.Source == NoFanChoice ? 1 : tab.Source;
    HighlightFanSourceButtons();
  }
}

// Reads `Modified` as RecomputeModified last left it. Callers that may have changed the tab's
// settings must recompute first, or the focus could start on a disabled Discard button.
void FanTuningScreen::EnterCommandRow() {
  ClearCommandHighlights();
  if (settings_.Current().Modified != 0) {
    focus_ = FanFocusArea::Discard;
    discard_.SetFlags(ButtonFlags::Highlighted, true);
  } else {
    focus_ = FanFocusArea::Exit;
    exit_.SetFlags(ButtonFlags::Highlighted, true);
  }
}

void FanTuningScreen::GoToTabColumn() {
  focus_ = FanFocusArea::Tabs;
  // The cursor was set to NoFanCursor when the keys left the column, so it starts again from the
  // tab on show. Cursors of the row being left are the caller's to clear.
  focusedTab_ = static_cast<uint16_t>(settings_.CurrentTab());
  HighlightFanTabs();
}

/// The point next to the grabbed one, or the middle one.
void FanTuningScreen::FocusFanPointRow() {
  focus_ = FanFocusArea::Point;
  if (grabbedPoint_ < FanDragPointCount) {
    focusedPoint_ = grabbedPoint_ == 4 ? 3 : grabbedPoint_ + 1;
  } else {
    focusedPoint_ = 2;
  }
  HighlightFanPoints();
}

// With `refresh` false only the cursor moves, and the highlight flags of the mode buttons stay as
// they are.
void FanTuningScreen::FocusModeButtons(uint16_t button, bool refresh) {
  focus_ = FanFocusArea::Modes;
  settings_.Current().FocusedModeButton = button;
  if (refresh) HighlightFanModeButtons();
}

void FanTuningScreen::FocusSourceButtons() {
  FanTabState& tab = settings_.Current();
  focus_ = FanFocusArea::Sources;
  tab.FocusedSourceButton = tab.Source == NoFanChoice ? 1 : tab.Source;
  HighlightFanSourceButtons();
}

// Highlights follow the cursors.

void FanTuningScreen::HighlightFanTabs() {
  // NoFanCursor is 0xFFFF and equals no index, so with that cursor the loop clears every
  // highlight. The three functions below work the same way.
  for (size_t i = 0; i < FanTabCount; ++i) tabs_[i].SetFlags(ButtonFlags::Highlighted, focusedTab_ == i);
}

void FanTuningScreen::HighlightFanModeButtons() {
  const uint16_t focused = settings_.Current().FocusedModeButton;
  for (size_t mode = 0; mode < FanModeCount; ++mode) modes_[mode].SetFlags(ButtonFlags::Highlighted, focused == mode);
}

void FanTuningScreen::HighlightFanSourceButtons() {
  const uint16_t focused = settings_.Current().FocusedSourceButton;
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i].Button.SetFlags(ButtonFlags::Highlighted, focused == i);
}

void FanTuningScreen::HighlightFanPoints() {
  for (size_t k = 0; k < FanDragPointCount; ++k) points_[k].SetFlags(ButtonFlags::Highlighted, focusedPoint_ == k);
}

// The tab column.

void FanTuningScreen::SelectFanTab(size_t tab) {
  // The question has to come before SetCurrentTab: applying and reverting both act on the current
  // tab, which must still be the one that holds the edits.
  if (tab != settings_.CurrentTab()) ConfirmTabChange();
  tabChanged_ = true;
  settings_.SetCurrentTab(tab);
  // The mode and source rows show the cursors of the tab that is now current.
  HighlightFanModeButtons();
  HighlightFanSourceButtons();
}

// Neither answer stops the change of tab. Yes applies the edits and no reverts them, so the tab is
// not left with edits still pending.
void FanTuningScreen::ConfirmTabChange() {
  FanTabState& tab = settings_.Current();
  if (tab.Modified == 0) return;
  if (Answered(Str::FanSaveChange)) {
    if (tab.IsAllFans()) {
      settings_.ApplyAllFansSetting();
    } else {
      settings_.ApplyFanEdits();
    }
    return;
  }
  // RecomputeModified does not visit this tab again until it is current once more, so the flag is
  // cleared here for FanTuningExit to see.
  tab.Modified = 0;
  settings_.RevertFanCurve();
  if (!tab.IsAllFans()) PlaceAllFanPoints();
}

EFI_STATUS FanTuningScreen::FanTabFocusKey(ActionRecord& action) {
  if (action.IsKey() && focus_ != FanFocusArea::Tabs) return EFI_UNSUPPORTED;
  EFI_STATUS status = EFI_UNSUPPORTED;
  for (size_t i = 0; i < FanTabCount; ++i) {
    // The tab's callback, SelectFanTab, sets this when the tab is really chosen. A success with
    // the flag still false means the tab took the action without being selected.
    tabChanged_ = false;
    UiButton& tab = tabs_[i];
    if (action.IsKey()) tab.SetFocus(focusedTab_ == i);
    status = tab.HandleAction(action);
    tab.SetFocus(false);
    if (status != EFI_SUCCESS) continue;
    focusedTab_ = static_cast<uint16_t>(i);
    // All tabs share one set of drag points, so these must be moved to the curve of the tab that
    // has just become current.
    if (tabChanged_) PlaceAllFanPoints();
    if (action.IsMouse()) {
      focus_ = FanFocusArea::Tabs;
    } else if (tabChanged_) {
      MovePointerToFanFocus();
    }
    return EFI_SUCCESS;
  }
  if (action.IsMouse()) return status;
  switch (action.Code()) {
    case ActionDown:
      // The sum is wider than 16 bits, so a cursor of NoFanCursor gives 65536 and is refused here
      // instead of wrapping round to tab 0.
      if (focusedTab_ + 1 >= FanTabCount) return EFI_UNSUPPORTED;
      ++focusedTab_;
      break;
    case ActionUp:
      if (focusedTab_ == 0 || focusedTab_ >= FanTabCount) return EFI_UNSUPPORTED;
      --focusedTab_;
      break;
    case ActionRight:
      FocusModeButtons(ModeSilent, true);
      focusedTab_ = NoFanCursor;
      break;
    default: return EFI_UNSUPPORTED;
  }
  HighlightFanTabs();
  MovePointerToFanFocus();
  return EFI_SUCCESS;
}

// The modes.

EFI_STATUS FanTuningScreen::FanModeButtonKey(ActionRecord& action) {
  if (action.IsKey() && focus_ != FanFocusArea::Modes) return EFI_UNSUPPORTED;
  FanTabState& tab = settings_.Current();
  const bool allFans = tab.IsAllFans();
  EFI_STATUS status = EFI_UNSUPPORTED;
  // The All Fans Setting tab has no Customize button on show. Starting at 1 keeps the pointer from
  // reaching button 0 at the place where it would have been drawn.
  for (size_t mode = allFans ? 1 : 0; mode < FanModeCount; ++mode) {
    UiButton& button = modes_[mode];
    if (action.IsKey()) button.SetFocus(tab.FocusedModeButton == mode);
    status = button.HandleAction(action);
    button.SetFocus(false);
    if (status != EFI_SUCCESS) continue;
    tab.FocusedModeButton = static_cast<uint16_t>(mode);
    RecomputeModified();
    if (action.IsMouse()) {
      focus_ = FanFocusArea::Modes;
    } else {
      MovePointerToFanFocus();
    }
    return EFI_SUCCESS;
  }
  if (action.IsMouse()) return status;
  const uint16_t c = tab.FocusedModeButton;
  if (allFans && c == ModeCustomize) return EFI_UNSUPPORTED;
  // The buttons stand in the order 1, 2, 3, 4, 0. Right from 4 therefore goes to 0 and Left from 0
  // goes to 4, while the All Fans Setting tab ends at 4. Left from 1 leaves the row for the tab
  // column.
  switch (action.Code()) {
    case ActionRight:
      if (c >= 1 && c <= 3) {
        tab.FocusedModeButton = c + 1;
      } else if (c == ModeFullSpeed && !allFans) {
        tab.FocusedModeButton = ModeCustomize;
      } else {
        return EFI_UNSUPPORTED;
      }
      break;
    case ActionLeft:
      if (c == ModeCustomize) {
        tab.FocusedModeButton = ModeFullSpeed;
      } else if (c >= 2 && c <= 4) {
        tab.FocusedModeButton = c - 1;
      } else if (c == ModeSilent) {
        GoToTabColumn();
        tab.FocusedModeButton = NoFanCursor;
      } else {
        return EFI_UNSUPPORTED;
      }
      break;
    case ActionDown:
      tab.FocusedModeButton = NoFanCursor;
      // EnterCommandRow below chooses between Discard and Exit by this flag.
      RecomputeModified();
      if (tab.HasSources() && tab.Mode != ModeFullSpeed) {
        // Without a mode the source buttons ignore being pressed, so the keys pass over them
        // straight to the command row.
        if (allFans && tab.Mode == NoFanChoice) {
          EnterCommandRow();
        } else {
          FocusSourceButtons();
        }
      } else if (tab.Mode == ModeCustomize) {
        FocusFanPointRow();
      } else {
        EnterCommandRow();
      }
      break;
    default: return EFI_UNSUPPORTED;
  }
  HighlightFanModeButtons();
  MovePointerToFanFocus();
  return EFI_SUCCESS;
}

// The sources.

EFI_STATUS FanTuningScreen::FanSourceButtonKey(ActionRecord& action) {
  FanTabState& tab = settings_.Current();
  // The same condition hides the row in DrawFanSourceButtons, so buttons that are not on show take
  // neither keys nor clicks.
  if (tab.Mode == ModeFullSpeed || !tab.HasSources()) return EFI_UNSUPPORTED;
  if (action.IsKey() && focus_ != FanFocusArea::Sources) return EFI_UNSUPPORTED;
  EFI_STATUS status = EFI_UNSUPPORTED;
  for (size_t i = 0; i < sources_.size(); ++i) {
    // The button's callback sets this on a press. The source itself is stored further down, once
    // it is known that the tab has a mode.
    tab.SourceClicked = 0;
    UiButton& button = sources_[i].Button;
    if (action.IsKey()) button.SetFocus(tab.FocusedSourceButton == i);
    status = button.HandleAction(action);
    button.SetFocus(false);
    if (status != EFI_SUCCESS) continue;
    // Merely pointed at, or no mode chosen yet.
    if (tab.SourceClicked == 0 || tab.Mode == NoFanChoice) return EFI_UNSUPPORTED;
    tab.Source = static_cast<uint16_t>(i);
    tab.FocusedSourceButton = static_cast<uint16_t>(i);
    RecomputeModified();
    if (action.IsMouse()) {
      focus_ = FanFocusArea::Sources;
    } else {
      MovePointerToFanFocus();
    }
    return EFI_SUCCESS;
  }
  if (action.IsMouse()) return status;
  const uint16_t s = tab.FocusedSourceButton;
  switch (action.Code()) {
    case ActionRight:
      if (s != 0) return EFI_UNSUPPORTED;
      tab.FocusedSourceButton = 1;
      break;
    case ActionLeft:
      if (s == 1) {
        tab.FocusedSourceButton = 0;
      } else if (s == 0) {
        tab.FocusedSourceButton = NoFanCursor;
        GoToTabColumn();
      } else {
        return EFI_UNSUPPORTED;
      }
      break;
    case ActionUp:
      tab.FocusedSourceButton = NoFanCursor;
      if (tab.Mode == NoFanChoice) {
        FocusModeButtons(3, false);
      } else {
        FocusModeButtons(tab.Mode < FanModeCount ? tab.Mode : ModeSilent, true);
      }
      break;
    case ActionDown:
      tab.FocusedSourceButton = NoFanCursor;
      RecomputeModified();
      if (tab.Mode == ModeCustomize) {
        FocusFanPointRow();
      } else {
        EnterCommandRow();
      }
      break;
    default: return EFI_UNSUPPORTED;
  }
  HighlightFanSourceButtons();
  MovePointerToFanFocus();
  return EFI_SUCCESS;
}

// The drag points.

EFI_STATUS FanTuningScreen::FanPointAction(ActionRecord& action) {
  if (settings_.Current().Mode != ModeCustomize) return EFI_UNSUPPORTED;
  if (action.IsMouse()) {
    for (size_t k = 0; k < FanDragPointCount; ++k) {
      // The first point that takes the action ends the loop, so where two points overlap the one
      // with the lower number is asked first.
      if (DragFanPoint(action, k) == EFI_SUCCESS) return EFI_SUCCESS;
    }
    return EFI_UNSUPPORTED;
  }
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  EFI_STATUS status = EFI_UNSUPPORTED;
  if (focus_ == FanFocusArea::Point) {
    status = FanPointRowKey(action.Code());
  } else if (focus_ == FanFocusArea::GrabbedPoint) {
    status = MoveFanPointByKey(action.Code());
  }
  if (status == EFI_SUCCESS) MovePointerToFanFocus();
  return status;
}

// Handles every mouse action for one point. Drag actions move it, and other actions end a drag,
// move the highlight or release a point that the keys had grabbed.
EFI_STATUS FanTuningScreen::DragFanPoint(const ActionRecord& action, size_t k) {
  const Point at = action.Mouse.Position;
  const bool inside = IsPointInRect(settings_.PointControl(k), at);
  UiButton& control = points_[k];
  const UiActionCode code = action.Code();
  if (code != ActionMouseDrag) {
    if (dragging_[k]) {
      permitted_ = settings_.ComputeFanPointArea(k);
      grabbedPoint_ = NoFanCursor;
      dragging_[k] = false;
      focus_ = FanFocusArea::Point;
    }
    if (inside) {
      // A point that the keys grabbed stays grabbed while the pointer merely passes.
      if (focus_ != FanFocusArea::GrabbedPoint || code == ActionMouseClick) {
        grabbedPoint_ = NoFanCursor;
        focus_ = FanFocusArea::Point;
        control.SetFlags(ButtonFlags::Highlighted, true);
      }
      focusedPoint_ = static_cast<uint16_t>(k);
      return EFI_SUCCESS;
    }
    if (grabbedPoint_ == k) {
      focus_ = FanFocusArea::Point;
      grabbedPoint_ = NoFanCursor;
    }
    // The highlight flag marks the first action after the pointer has left the point. That one
    // answers EFI_SUCCESS and clears the flag; later ones find it clear and pass through.
    if (!Has(control.Flags(), ButtonFlags::Highlighted)) return EFI_UNSUPPORTED;
    control.SetFlags(ButtonFlags::Highlighted, false);
    focusedPoint_ = NoFanCursor;
    return EFI_SUCCESS;
  }
  // Only the start of a drag needs the pointer on the point. After that the point follows even
  // when the pointer runs ahead of it or out of the plot, and ClampFanPoint sets the limits.
  if (!dragging_[k]) {
    if (!inside) return EFI_UNSUPPORTED;
    dragging_[k] = true;
    control.SetFlags(ButtonFlags::Highlighted, true);
    grabbedPoint_ = focusedPoint_ = static_cast<uint16_t>(k);
    focus_ = FanFocusArea::GrabbedPoint;
  }
  static_cast<void>(settings_.ClampFanPoint(at, k));
  // The last point is left out of the snapping, here and in MoveFanPointByKey, where Up and Down
  // do not move it either.
  if (k < 4) settings_.SnapFanPointUp(k);
  permitted_ = settings_.ComputeFanPointArea(k);
  RecomputeModified();
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::FanPointRowKey(UiActionCode code) {
  FanTabState& tab = settings_.Current();
  const uint16_t f = focusedPoint_;
  switch (code) {
    case ActionLeft:
      if (f == 0 || f >= FanDragPointCount) return EFI_UNSUPPORTED;
      focusedPoint_ = f - 1;
      break;
    case ActionRight:
      if (f + 1 >= FanDragPointCount) return EFI_UNSUPPORTED;
      focusedPoint_ = f + 1;
      break;
    case ActionUp:
      focusedPoint_ = NoFanCursor;
      if (!tab.HasSources() || tab.Mode == ModeFullSpeed) {
        FocusModeButtons(tab.Mode, true);
      } else {
        focus_ = FanFocusArea::Sources;
        tab.FocusedSourceButton = tab.Source;
        HighlightFanSourceButtons();
      }
      break;
    case ActionDown:
      focusedPoint_ = NoFanCursor;
      EnterCommandRow();
      break;
    case ActionEnter:
      if (f >= FanDragPointCount) return EFI_UNSUPPORTED;
      focus_ = FanFocusArea::GrabbedPoint;
      grabbedPoint_ = f;
      // Computed at the moment of grabbing, so the shaded overlay has its rectangles before the
      // first move.
      permitted_ = settings_.ComputeFanPointArea(f);
      break;
    default: return EFI_UNSUPPORTED;
  }
  HighlightFanPoints();
  return EFI_SUCCESS;
}

EFI_STATUS FanTuningScreen::MoveFanPointByKey(UiActionCode code) {
  const uint16_t g = grabbedPoint_;
  if (g >= FanDragPointCount) return EFI_UNSUPPORTED;
  // Both keys put the point down where it now stands; Escape does not take the moves back.
  // Answering EFI_SUCCESS also keeps HandleAction from treating the same Escape as a wish to
  // leave.
  if (code == ActionEnter || code == ActionEscape) {
    focus_ = FanFocusArea::Point;
    grabbedPoint_ = NoFanCursor;
    focusedPoint_ = g;
    HighlightFanPoints();
    return EFI_SUCCESS;
  }
  const Rect control = settings_.PointControl(g);
  // ClampFanPoint expects a centre, not a corner. A control 20 pixels wide at X 100 gives 100 + 10
  // - 1 = 109.
  Point at = {control.X + control.Width / 2 - 1, control.Y + control.Height / 2 - 1};
  const FanPlot& plot = settings_.Plot();
  bool upwards = false;
  switch (code) {
    case ActionLeft: at.X -= plot.UnitX; break;
    case ActionRight:
      at.X += plot.UnitX;
      upwards = true;
      break;
    case ActionUp:
      if (g == 4) return EFI_UNSUPPORTED;
      at.Y -= plot.UnitY;
      upwards = true;
      break;
    case ActionDown:
      if (g == 4) return EFI_UNSUPPORTED;
      at.Y += plot.UnitY;
      break;
    default: return EFI_UNSUPPORTED;
  }
  static_cast<void>(settings_.ClampFanPoint(at, g));
  // The snap goes the way of the key: up after Right and Up, down after Left and Down, so that it
  // does not pull against the move.
  if (g < 4) {
    if (upwards) {
      settings_.SnapFanPointUp(g);
    } else {
      settings_.SnapFanPointDown(g);
    }
  }
  permitted_ = settings_.ComputeFanPointArea(g);
  RecomputeModified();
  return EFI_SUCCESS;
}

// Leaving.

EFI_STATUS FanTuningScreen::FanTuningExit() {
  // FanTabCount stands for no modified tab. In that case the test below is settled before the
  // question, and the editor leaves without asking.
  size_t firstModified = FanTabCount;
  for (size_t i = 0; i < FanTabCount && firstModified == FanTabCount; ++i) {
    if (settings_.Tab(i).Modified != 0) firstModified = i;
  }
  if (firstModified == FanTabCount || Answered(Str::FanDiscardAndExit)) {
    // What gets written are the applied settings, so edits that the user chose to drop stay out. A
    // failed save does not hold the editor open: its status is kept for RunFanTuning to return,
    // and EFI_ABORTED closes the screen either way.
    saveStatus_ = settings_.SaveFanSettings();
    return EFI_ABORTED;
  }
  settings_.SetCurrentTab(firstModified);
  PlaceAllFanPoints();
  return EFI_SUCCESS;
}

}  // namespace foyer
