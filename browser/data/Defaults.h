// Building the two default caches, from the controls' own defaults and the board's defaults images.
#pragma once

#include "browser/data/Caches.h"

namespace foyer {

/// The stored language when setup started or last saved. A discard writes it back.
extern Buffer gEntryLanguage;

/// Builds both default caches, and notes `gEntryLanguage`.
EFI_STATUS LoadDefaults();
void FreeDefaults();

/// Takes the defaults of a page that arrived during setup. Variables from `firstNew` on that have no stored value take
/// them as their values too.
void LoadPageControlDefaults(const PageRecord& page, uint32_t firstNew);

}  // namespace foyer
