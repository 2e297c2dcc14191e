// The board's memory driver: what it knows of the modules in the four slots, their timing profiles, and the chipset's
// limit on memory frequencies. Its setup item opens the setup utility's timing editor.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

EFI_STATUS StartMemoryInfo();

}  // namespace foyer::reference
