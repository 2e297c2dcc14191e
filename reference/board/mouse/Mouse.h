// The board's mouse driver. It reads the emulator's USB tablet, and takes any other input through its protocol.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

EFI_STATUS StartMouse();

}  // namespace foyer::reference
