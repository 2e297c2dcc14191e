// The source of input for one loop: timer ticks, keys and mouse readings.
#pragma once

#include "core/lib/Event.h"
#include "core/lib/Scope.h"
#include "ui/input/ActionRecord.h"

namespace foyer {

/// Fills itself with the next input, and is then handed to HandleAction. Its 100 ms timer runs while it exists.
class UiAction : public ActionRecord {
 public:
  UiAction();
  UiAction(const UiAction&) = delete;
  UiAction& operator=(const UiAction&) = delete;

  /// Succeeds when there is an action: one that was not cleared, else ticks, else a key that comes within 50 ms, else
  /// news of the mouse. F12 goes straight to the application's hot keys, so that it works over any popup.
  EFI_STATUS GetAction();

 private:
  EFI_STATUS TakeKey();
  EFI_STATUS ReadMouse();

  uint32_t tickCount_ = 0;  ///< Raised by the timer.
  Event timer_;
  ScopedValue<bool> ownsKeyboard_;
};

/// The first key of a burst; the rest is dropped. EFI_NOT_READY when none comes within 50 ms.
Result<KeyCodeRecord> WaitForKeyCode();

}  // namespace foyer
