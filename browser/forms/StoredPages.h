// Binding the pages of the setup data to the form sets that are really present.
#pragma once

#include "browser/forms/FormSetEntry.h"
#include "browser/forms/RootPage.h"

namespace foyer {

/// Fills empty lists with the records of the setup data, each at its stored index.
///
/// A form set that is still the one that its pages were made from gets `UsesStoredPages`. The pages of a stale one are
/// left empty, for its parse to fill. A page whose form is nowhere has no handle.
EFI_STATUS AddStoredPages(SetupLists& lists, std::span<FormSetEntry> formSets, RootPage& root);

/// A copy of a stored control that has no package for its offsets to point into.
Result<ControlRecord*> CopyUnbound(SetupLists& lists, const ControlRecord& stored);

}  // namespace foyer
