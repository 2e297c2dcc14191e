// The weekly internet-access schedule, which the board's forms open through `GwtScheduleProtocol`.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of the setup-entry hook: puts the protocol on the driver's image handle.
EFI_STATUS InstallGwtScheduleProtocol();

/// Runs the editor until the user leaves it. Call it from inside a form callback, where the browser's pending values
/// can be read and written.
EFI_STATUS ShowGwtScheduleDialog(UINTN argument);

}  // namespace foyer
