/*
 * Keeps a small state machine for the left button and queues the gestures that come out of it.
 * `Input` takes each position with its button states, `Tick` supplies the passing of time, and
 * `Take` hands out the results in order. `Tick` must be called every `TickMilliseconds`, since
 * holds and double clicks are timed by counting those calls.
 */
#include "reference/board/mouse/Gestures.h"

#include <algorithm>
#include <utility>

namespace foyer::reference {
namespace {

constexpr uint32_t DoubleClickMilliseconds = 300;
constexpr uint32_t HoldMilliseconds = 600;
/// A hand that clicks is never quite still.
constexpr uint32_t Tremor = 3;

bool AreNear(PointerPosition first, PointerPosition second) {
  const auto distance = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
  return distance(first.X, second.X) <= Tremor && distance(first.Y, second.Y) <= Tremor;
}

}  // namespace

void GestureRecognizer::Input(PointerPosition at, bool left, bool right) {
  if (right_ && !right) Add({MouseEvent::RightClick, at});
  right_ = right;

  if (press_ == Press::None) {
    if (!left) return;
    press_ = Press::Still;
    pressedAt_ = at;
    pressedFor_ = 0;
  }
  // Moving comes before releasing, so a report that brings both a new place and the release still
  // makes a drag with its drop.
  Move(at);
  if (!left) Release(at);
}

void GestureRecognizer::Move(PointerPosition at) {
  if (press_ != Press::Dragging) {
    if (AreNear(at, pressedAt_)) return;
    // A drag begins where the button went down, since that is what it takes hold of.
    press_ = Press::Dragging;
    Add({MouseEvent::Drag, pressedAt_});
  }
  // Of the places along the way only the latest matters.
  const auto isDrag = [this](size_t back) { return queue_[queued_ - back].Event == MouseEvent::Drag; };
  // The first drag of a run stays, as it marks the start; only the one after it is replaced.
  if (queued_ >= 2 && isDrag(1) && isDrag(2)) --queued_;
  Add({MouseEvent::Drag, at});
}

void GestureRecognizer::Release(PointerPosition at) {
  const Press press = std::exchange(press_, Press::None);
  if (press != Press::Still) return Add({press == Press::Held ? MouseEvent::HoldEnd : MouseEvent::Drop, at});

  // The time runs from release to release: the second must come before the sixth tick after the
  // first.
  const bool second = doubleClickFor_ > 0 && AreNear(pressedAt_, clickedAt_);
  Add({second ? MouseEvent::DoubleClick : MouseEvent::Click, pressedAt_});
  clickedAt_ = pressedAt_;
  // After a double click the count starts again, so a third click is a single one.
  doubleClickFor_ = second ? 0 : DoubleClickMilliseconds;
}

void GestureRecognizer::Tick() {
  doubleClickFor_ -= std::min(doubleClickFor_, TickMilliseconds);
  if (press_ != Press::Still && press_ != Press::Held) return;
  pressedFor_ += TickMilliseconds;
  if (pressedFor_ < HoldMilliseconds) return;
  press_ = Press::Held;
  // The first hold comes at 600 ms and others at every 100 ms after it, but only while the queue
  // is empty.
  if (queued_ == 0 && pressedFor_ % (2 * TickMilliseconds) == 0) Add({MouseEvent::Hold, pressedAt_});
}

void GestureRecognizer::Add(Gesture gesture) {
  // When eight gestures wait, a new one is dropped.
  if (queued_ < queue_.size()) queue_[queued_++] = gesture;
}

Gesture GestureRecognizer::Take() {
  if (queued_ == 0) return {};
  const Gesture oldest = queue_[0];
  std::shift_left(queue_.begin(), queue_.end(), 1);
  --queued_;
  return oldest;
}

}  // namespace foyer::reference
