// The user's own defaults: every cached value, kept in one variable.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// The passwords are not part of them.
EFI_STATUS SaveUserDefaults();

/// Copies them into the value cache, and asks for a reset at exit.
void RestoreUserDefaults();

}  // namespace foyer
