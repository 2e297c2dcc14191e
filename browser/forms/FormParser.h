// Turning a form set's IFR into pages, controls and variables.
#pragma once

#include "browser/data/SetupLists.h"
#include "browser/forms/FormSetEntry.h"

namespace foyer {

/// Fills one page for each form. None of the entry's pages may be live.
EFI_STATUS ParseFormPackage(SetupLists& lists, FormSetEntry& entry);

/// Whether the setup data has pages of this form set, be they current or stale.
bool IsInSetupData(const EFI_GUID& formSet);

}  // namespace foyer
