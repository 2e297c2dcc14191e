// All that the browser asks of the setup screen. Outside setup the requests do nothing.
#pragma once

#include "core/lib/FunctionRef.h"
#include "platform/uefi/Base.h"

namespace foyer {

struct PageRecord;

bool IsSetupScreenOpen();
bool IsPageShown(size_t page);
/// Null outside setup.
PageRecord* CurrentPageRecord();

/// The page is rebuilt and drawn when the current action has returned.
void RequestPageRedraw();
/// The same after all values have been replaced. An open edit is dropped.
void ShowReplacedValues();

/// Whether setup ends when the current action has returned.
void SetLeaveSetup(bool leave);
/// What Esc does.
void LeaveCurrentPage();

/// Makes the top page of another driver's form set a sub-page of `parent`.
void AdoptForeignPage(PageRecord& page, uint16_t parent);
/// Switches to a page that no goto leads to, from which Esc returns to `parent`.
void ShowAsSubPage(PageRecord& page, uint16_t parent);

/// Gives the display and the mouse to a program, and takes them back if that returns.
void LendScreen(FunctionRef<void()> launch);

/// Brings the caches and the pages on the screen in step with a form set that was added, changed or removed.
void RebuildPagesForHandle(EFI_HII_HANDLE handle, size_t oldVariableCount);

}  // namespace foyer
