// All that the browser asks of the setup screen. Outside setup the requests do nothing.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

bool IsSetupScreenOpen();
bool IsPageShown(size_t page);

/// The page is rebuilt and drawn when the current action has returned.
void RequestPageRedraw();

/// Whether setup ends when the current action has returned.
void SetLeaveSetup(bool leave);

/// Brings the caches and the pages on the screen in step with a form set that was added, changed or removed.
void RebuildPagesForHandle(EFI_HII_HANDLE handle, size_t oldVariableCount);

}  // namespace foyer
