// The glue to the board's mouse driver. Without one, every call here does nothing and the keyboard alone is used.
#pragma once

#include "graphics/Geometry.h"
#include "platform/protocols/MouseDriver.h"

namespace foyer {

/// One reading of the mouse.
struct MouseRecord {
  bool Moved = false;  ///< The position differs from the reading before.
  Point Position;
  MouseEvent Event = MouseEvent::None;
  int Wheel = 0;  ///< Notches, positive towards the user.
};

/// Null until `MouseInit` has found a driver and a graphics output.
extern MouseDriverProtocol* gMouseDriver;

/// Finds the driver and limits the pointer to the screen. Comes before every screen that uses the pointer.
void MouseInit();
/// Shares a graphics screen's pointer record with the driver, until `MouseStop`.
EFI_STATUS MouseRestore(MousePointerRecord* pointer);
/// Draws the pointer again after the whole screen has changed.
EFI_STATUS MouseRefresh();
/// Takes the pointer off the screen before someone else changes it; `MouseRefresh` puts it back.
void MouseSuspend();
/// Stops the pointer and gives it up: when a screen ends, and before a boot.
void MouseStop();

/// Replaces a reading with the next one. EFI_UNSUPPORTED without a driver.
EFI_STATUS MouseGetPosition(MouseRecord& mouse);
void MouseMoveTo(Point position);

}  // namespace foyer
