// Which of a frame's rows are in view, and which has the focus.
#include <algorithm>

#include "graphics/screen/Screen.h"
#include "ui/application/Frame.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {

// Indices are unsigned, so a step up from the first row ends up beyond the last, and one test bounds both directions.

int UiFrame::UsableHeight() const {
  return Area().Height - ActiveLayout().FrameMargins.Top - ActiveLayout().FrameMargins.Bottom;
}

int UiFrame::RowHeight(size_t index) const { return controls_[index]->IsShown() ? controls_[index]->Bounds.Height : 0; }

int UiFrame::HeightOfRows(size_t first, size_t end) const {
  int height = 0;
  for (size_t index = first; index < end; ++index) height += RowHeight(index);
  return height;
}

/// The row `from` counts as fitting however tall it is, so that scrolling always gets on.
size_t UiFrame::FarthestVisible(size_t from, Direction direction) const {
  size_t farthest = from;
  int room = UsableHeight() - RowHeight(from);
  for (size_t index = Step(from, direction); index < controls_.size(); index = Step(index, direction)) {
    room -= RowHeight(index);
    if (room < 0) break;
    farthest = index;
  }
  return farthest;
}

void UiFrame::ShowFrom(size_t first) {
  firstVisible_ = std::min(first, controls_.size() - 1);
  lastVisible_ = FarthestVisible(firstVisible_, Direction::Down);
}

void UiFrame::ShowUpTo(size_t last) { ShowFrom(FarthestVisible(last, Direction::Up)); }

/// Like `ShowFrom`, but the last screenful is always a full one.
void UiFrame::FillViewFrom(size_t first) {
  ShowFrom(first);
  if (lastVisible_ + 1 == controls_.size()) ShowUpTo(lastVisible_);
}

bool UiFrame::FocusControl(size_t index) {
  if (index >= controls_.size() || Failed(controls_[index]->SetFocus(true))) return false;
  if (focus_ != index) DropFocus();
  focus_ = index;
  return true;
}

void UiFrame::DropFocus() {
  if (UiControl* control = FocusedControl()) control->SetFocus(false);
  focus_.reset();
}

void UiFrame::DropFocusOutOfView() {
  if (focus_ && !IsInView(*focus_)) DropFocus();
}

/// Offers the focus to the rows in view, from `start` on.
bool UiFrame::FocusInView(size_t start, Direction direction) {
  for (size_t index = start; IsInView(index); index = Step(index, direction)) {
    if (FocusControl(index)) return true;
  }
  return false;
}

/// Conditions may have changed under the focused row.
void UiFrame::SettleFocus() {
  if (focus_ && IsInView(*focus_) && FocusControl(*focus_)) return;
  DropFocus();
  FocusInView(firstVisible_, Direction::Down);
}

void UiFrame::FocusQuestion(uint16_t questionId) {
  for (size_t index = 0; index < controls_.size(); ++index) {
    if (controls_[index]->Record.QuestionId != questionId || !FocusControl(index)) continue;
    ShowFrom(firstVisible_);
    if (!IsInView(index)) FillViewFrom(index);
    return;
  }
}

void UiFrame::Rewind() {
  if (controls_.empty()) return;
  ShowFrom(0);
  DropFocus();
  SettleFocus();
}

void UiFrame::RestorePlace(const Place& place) {
  if (controls_.empty() || place.Count != controls_.size()) return;
  ShowFrom(place.FirstVisible);
  if (place.Focus) FocusControl(*place.Focus);
}

EFI_STATUS UiFrame::MoveFocus(Direction direction) {
  const size_t edge = direction == Direction::Up ? firstVisible_ : lastVisible_;
  const size_t start = focus_ && IsInView(*focus_) ? *focus_ : edge;
  if (FocusInView(Step(start, direction), direction)) return EFI_SUCCESS;

  // Nothing in view takes the focus: bring one more row in, whether or not that does.
  size_t next = Step(edge, direction);
  while (next < controls_.size() && !controls_[next]->IsShown()) next = Step(next, direction);
  if (next >= controls_.size()) return EFI_UNSUPPORTED;
  if (direction == Direction::Up) {
    ShowFrom(next);
  } else {
    ShowUpTo(next);
  }
  FocusControl(next);
  DropFocusOutOfView();
  return EFI_SUCCESS;
}

/// Shows a screenful of rows, and focuses its first or its last.
void UiFrame::TurnTo(size_t first, Direction towards) {
  FillViewFrom(first);
  const bool up = towards == Direction::Up;
  if (!FocusInView(up ? firstVisible_ : lastVisible_, up ? Direction::Down : Direction::Up)) DropFocus();
}

void UiFrame::ScrollUp() {
  TurnTo(firstVisible_ > 0 ? FarthestVisible(firstVisible_ - 1, Direction::Up) : 0, Direction::Up);
}

void UiFrame::ScrollDown() { TurnTo(lastVisible_ + 1, Direction::Down); }

/// The row whose bottom edge is nearest to the offset comes first.
void UiFrame::ScrollToOffset(int offset) {
  size_t nearest = 0;
  int bottom = 0;
  for (size_t index = 0; index < controls_.size() && bottom < offset; ++index) {
    const int height = RowHeight(index);
    if (bottom + height - offset < offset - bottom && height > 0) nearest = index;
    bottom += height;
  }
  FillViewFrom(nearest);
}

/// A held thumb moves the view by a row each time it has been dragged that row's share of the track, up as down; the
/// offset is where the top of the view is to go. Reading a row off the thumb's place would go a row up, or two, for a
/// few pixels dragged upwards.
void UiFrame::FollowHeldThumb(int offset) {
  int top = HeightOfRows(0, firstVisible_);
  size_t first = firstVisible_;
  while (first + 1 < controls_.size() && top + RowHeight(first) <= offset) top += RowHeight(first++);
  while (first > 0 && top - RowHeight(first - 1) >= offset) top -= RowHeight(--first);
  // A hidden row is not one to start the view with.
  while (first + 1 < controls_.size() && RowHeight(first) == 0) ++first;
  FillViewFrom(first);
}

void UiFrame::Scroll(const ScrollEvent& event) {
  const ScreenLayout& layout = ActiveLayout();
  const int total = HeightOfRows(0, controls_.size());
  if (event.DraggedFirst && (event.Code == ScrollCode::ThumbTop || event.Code == ScrollCode::ThumbBottom)) {
    FollowHeldThumb(*event.DraggedFirst);
    return DropFocusOutOfView();
  }
  switch (event.Code) {
    case ScrollCode::LineUp: MoveFocus(Direction::Up); break;
    case ScrollCode::LineDown: MoveFocus(Direction::Down); break;
    case ScrollCode::ThumbTop: ScrollToOffset(event.Scale(event.Value, total)); break;
    case ScrollCode::ThumbBottom:
      ScrollToOffset(event.Scale(event.Value - event.ThumbLength, total) + layout.RowHeight + layout.RowPadding);
      break;
    case ScrollCode::TrackEnd: FillViewFrom(controls_.size() - 1); break;
  }
  DropFocusOutOfView();
}

}  // namespace foyer
