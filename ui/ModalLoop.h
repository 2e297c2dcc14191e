// The one loop that runs a popup or a whole screen until it closes.
#pragma once

#include "core/lib/FunctionRef.h"
#include "ui/UiObject.h"

namespace foyer {

/// Whether the clock of the setup page underneath goes on running. There is none outside setup.
enum class PageClock : bool { Stopped, Running };

/// Draws `screen`, offers it every action and draws it again after each that it consumed, until it answers EFI_ABORTED
/// or `finished` holds. A screen that animates consumes timer actions. The only failure is that of a Draw: a window
/// that cannot be seen must not wait for keys.
EFI_STATUS RunModal(UiObject& screen, FunctionRef<bool()> finished, PageClock clock = PageClock::Running);
EFI_STATUS RunModal(UiObject& screen, PageClock clock = PageClock::Running);

}  // namespace foyer
