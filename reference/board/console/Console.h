// What the board's console drivers add to the firmware's own.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Offers the eight languages, and starts a new machine in English.
EFI_STATUS PublishLanguages();

EFI_STATUS StartConsoleControl();

/// Puts the key code protocol beside every extended text input, now and later.
EFI_STATUS StartKeyCodeInput();

}  // namespace foyer::reference
