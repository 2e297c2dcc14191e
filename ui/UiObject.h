// The root class of everything on the setup screen, and the deferred destruction that makes rebuilding it safe.
#pragma once

#include "core/lib/Memory.h"
#include "ui/UiCallback.h"
#include "ui/input/ActionRecord.h"

namespace foyer {

/// An object is constructed, given its data by its class's `Initialize`, placed, and then drawn and offered actions any
/// number of times. It owns its parts. Objects never move, so their callbacks may capture `this`.
class UiObject {
 public:
  UiObject() = default;
  UiObject(const UiObject&) = delete;
  UiObject& operator=(const UiObject&) = delete;
  virtual ~UiObject() = default;

  /// Puts the object's layers on the screen for the next `UpdateScreen`.
  virtual EFI_STATUS Draw() { return EFI_SUCCESS; }

  /// EFI_SUCCESS: the action was consumed, and the caller draws again. EFI_UNSUPPORTED: it is for someone else.
  /// EFI_ABORTED: the popup or screen has closed.
  virtual EFI_STATUS HandleAction(ActionRecord& /*action*/) { return EFI_UNSUPPORTED; }

  /// True once the object has been taken out of the tree. After a call that can reach another driver, an object checks
  /// this before it goes on: its own fields are still there, but the form that its record points into may be gone.
  bool IsRetired() const { return retired_; }

  /// A container passes this on to its parts.
  virtual void MarkRetired() { retired_ = true; }

 private:
  friend void Retire(Owned<UiObject> object);
  friend void DestroyRetiredObjects();

  bool retired_ = false;
  Owned<UiObject> nextRetired_;
};

/// Keeps an object that has left the tree until the action in progress has returned. A driver's callback can rebuild
/// the page under the very control that called it, so pages and controls are never destroyed on the spot.
void Retire(Owned<UiObject> object);

/// For the application, at a moment when no action is in progress.
void DestroyRetiredObjects();

}  // namespace foyer
