// Turns positions and button states into clicks, double clicks, drags and holds.
#pragma once

#include <array>

#include "platform/protocols/MouseDriver.h"

namespace foyer::reference {

struct PointerPosition {
  uint32_t X = 0;
  uint32_t Y = 0;

  bool operator==(const PointerPosition&) const = default;
};

struct Gesture {
  MouseEvent Event = MouseEvent::None;
  PointerPosition At;
};

class GestureRecognizer {
 public:
  static constexpr uint32_t TickMilliseconds = 50;

  void Input(PointerPosition at, bool left, bool right);
  void Tick();

  /// The oldest gesture that has not been taken; its event is `None` when there is none.
  Gesture Take();

 private:
  enum class Press : uint8_t { None, Still, Held, Dragging };

  void Move(PointerPosition at);
  void Release(PointerPosition at);
  void Add(Gesture gesture);

  Press press_ = Press::None;
  PointerPosition pressedAt_;
  uint32_t pressedFor_ = 0;
  bool right_ = false;
  PointerPosition clickedAt_;
  /// How much longer another click would make a double click.
  uint32_t doubleClickFor_ = 0;

  std::array<Gesture, 8> queue_;
  size_t queued_ = 0;
};

}  // namespace foyer::reference
