// The form browser's uncommitted copy of a variable. It can be reached only from inside a form callback, and a later
// save or discard applies to what is written there.
#pragma once

#include "core/lib/Memory.h"

namespace foyer {

/// Without a vendor, both mean the variable of the question being called back.
EFI_STATUS GetBrowserData(MutableByteSpan value, const EFI_GUID* vendor, const CHAR16* name);
EFI_STATUS SetBrowserData(ByteSpan value, const EFI_GUID* vendor, const CHAR16* name);

}  // namespace foyer
