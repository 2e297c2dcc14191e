// The items of the exit page, and the same kind of request from a driver's callback.
#pragma once

#include "platform/SpecialControls.h"

namespace foyer {

void RunExitAction(ExitAction action);

/// Carries out the EFI_BROWSER_ACTION_REQUEST that a driver's callback returned.
EFI_STATUS HandleSaveExitCommand(UINTN actionRequest);

}  // namespace foyer
