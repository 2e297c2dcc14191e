// Named profiles of setup values in board variables, offered to the board's setup forms through
// `UserDefaultProtocol`.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of the setup-start hook. Installs the protocol unless someone has.
EFI_STATUS InstallUserDefaultProtocol();

EFI_STATUS SaveUserDefault(UINTN number);
EFI_STATUS LoadUserDefault(UINTN number);

}  // namespace foyer
