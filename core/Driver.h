// Driver entry.
#pragma once

#include "platform/uefi/SystemTable.h"

namespace foyer {

/// The driver's own image.
extern EFI_HANDLE gImageHandle;

/// A failed entry leaves nothing installed, registered or allocated.
extern "C" EFI_STATUS FoyerEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable);

}  // namespace foyer
