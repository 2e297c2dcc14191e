// Calling the drivers that own the questions.
#pragma once

#include <string_view>

#include "browser/forms/Question.h"
#include "core/lib/Scope.h"
#include "platform/uefi/HiiConfigAccess.h"

namespace foyer {

/// `BrowserCallback` answers only while one of these is set: the first while every interactive question is called back
/// in turn, the second while another driver's configuration code runs. Set them with `ScopedValue`.
extern bool gInCallbackSweep;
extern bool gInDriverCallback;

/// The form set and the variable that the running driver was asked about: null and `NoVariable` when there is none.
extern EFI_HII_HANDLE gCallbackHiiHandle;
extern uint32_t gCallbackVariableIndex;

/// Set by an action request that drops the page's edits, so that the callback's own value is dropped with them.
extern bool gCallbackExitHandled;

/// Sets the above for the length of one call into a driver.
class [[nodiscard]] DriverCall {
 public:
  explicit DriverCall(EFI_HII_HANDLE handle = gCallbackHiiHandle, uint32_t variable = gCallbackVariableIndex)
      : running_(gInDriverCallback, true),
        handle_(gCallbackHiiHandle, handle),
        variable_(gCallbackVariableIndex, variable) {}

 private:
  ScopedValue<bool> running_;
  ScopedValue<EFI_HII_HANDLE> handle_;
  ScopedValue<uint32_t> variable_;
};

/// Before a new value goes into the cache: keeps an interactive question's old one for the next callback. Null only
/// drops the last snapshot.
void SnapshotControlValue(const ControlRecord* control);
/// The text, as typed, that the next callback of a password question passes. It is wiped after that callback.
EFI_STATUS SetPendingPassword(std::u16string_view text);

/// Passes the question's value to its driver, and takes the driver's answer into the value cache.
///
/// EFI_BROWSER_ACTION_CHANGED stands for the pair: CHANGING, while the cache holds the snapshot, and then CHANGED
/// unless the driver refused. `numericType` is passed as the value's type for a number, and ignored otherwise.
EFI_STATUS InvokeControlCallback(const ControlRecord& control, EFI_BROWSER_ACTION action, uint8_t numericType = 0);
/// CHANGING alone, for an action that the timer polls.
EFI_STATUS InvokeActionCallback(const ControlRecord& control);
/// For every interactive question of every form set.
void CallbackAllControls(EFI_BROWSER_ACTION action);

/// CHANGED with a 64-bit value, for an item that is no question. Whatever the driver answers is ignored.
void NotifyDriverValueChanged(EFI_HII_HANDLE handle, EFI_QUESTION_ID id, uint64_t value);

/// Drops the snapshot and the pending password, and lets go of the string tokens that carried values.
void ForgetCallbackState();

}  // namespace foyer
