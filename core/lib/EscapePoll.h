// Lets a long step that no input loop runs notice the user's Esc: while a poll lives, a timer looks at the keyboard,
// and counts the time that passes.
#pragma once

#include "core/lib/Event.h"

namespace foyer {

class [[nodiscard]] EscapePoll {
 public:
  static constexpr uint64_t LookInterval = Milliseconds(200);

  /// The first look comes after `firstLook`, the others each `LookInterval` after the one before. A key other than
  /// Esc that is read is dropped: whatever it was meant for is not running.
  explicit EscapePoll(uint64_t firstLook = LookInterval);
  EscapePoll(const EscapePoll&) = delete;
  EscapePoll& operator=(const EscapePoll&) = delete;

  /// False when its timer could not be made: then no key is looked at, and no time is counted.
  bool IsRunning() const { return static_cast<bool>(timer_); }
  bool Pressed() const { return pressed_; }
  /// The time since the poll started, up to its last look, in the firmware's unit of 100 ns.
  uint64_t Elapsed() const { return elapsed_; }

 private:
  static void Look(EFI_EVENT event, void* context);

  bool pressed_ = false;
  uint64_t elapsed_ = 0;
  uint64_t due_;
  Event timer_;
};

}  // namespace foyer
