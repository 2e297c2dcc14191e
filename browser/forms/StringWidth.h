// How many text cells an HII string takes. A token without a text takes none.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

size_t GetStringDisplayWidth(EFI_HII_HANDLE handle, EFI_STRING_ID token);
/// Of its widest line. Only CR LF ends a line.
size_t GetStringMaxLineWidth(EFI_HII_HANDLE handle, EFI_STRING_ID token);

}  // namespace foyer
