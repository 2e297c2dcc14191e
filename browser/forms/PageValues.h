// Moving the values of single questions and pages between the value cache and storage.
#pragma once

#include "browser/data/Records.h"

namespace foyer {

/// Takes the question's stored value into the cache, without counting as a change. When the two already agree, an
/// interactive question's driver is asked for the value. EFI_UNSUPPORTED for a kind of control that has none.
EFI_STATUS SyncControlValue(const ControlRecord& control);

/// Each works on the questions of the page and of every page that its gotos lead to. Other edits stay as they are.
EFI_STATUS SavePageValues(size_t page);
EFI_STATUS ReloadPageValues(size_t page);

}  // namespace foyer
