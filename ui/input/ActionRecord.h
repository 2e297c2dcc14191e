// One piece of input, as it is offered to the objects on the screen.
#pragma once

#include "platform/protocols/PostManager.h"
#include "ui/input/ActionCode.h"

namespace foyer {

enum class UiActionKind : uint8_t { None, Key, Timer, Mouse };

struct ActionRecord {
  UiActionKind Kind = UiActionKind::None;
  KeyCodeRecord Key = {};
  /// How many 100 ms ticks a timer action stands for.
  uint32_t Ticks = 0;
  MouseRecord Mouse;

  bool IsKey() const { return Kind == UiActionKind::Key; }
  bool IsTimer() const { return Kind == UiActionKind::Timer; }
  bool IsMouse() const { return Kind == UiActionKind::Mouse; }
  bool IsMouseIn(Rect area) const { return IsMouse() && IsPointInRect(area, Mouse.Position); }

  /// What the hooks make of a key or a mouse reading; `ActionNone` for anything else.
  UiActionCode Code() const;
  /// The same, but `ActionNone` for a mouse reading outside `area`.
  UiActionCode CodeIn(Rect area) const { return IsMouse() && !IsMouseIn(area) ? ActionNone : Code(); }
  /// `ActionNone` for anything but a key.
  UiActionCode KeyCode() const { return IsKey() ? Code() : ActionNone; }

  HotKey AsHotKey() const { return {Key.ScanCode, Key.UnicodeChar, Key.KeyShiftState}; }

  /// Keeps everyone further down the chain from acting on this input.
  void ClearAction() { Kind = UiActionKind::None; }
};

}  // namespace foyer
