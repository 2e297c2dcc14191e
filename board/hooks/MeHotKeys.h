// The management engine's two POST hot keys: CTRL+P for its own setup menu, CTRL+ALT+F1 for remote assistance.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

bool RegisterMebxHotKey();
bool RegisterCiraHotKey();
/// Withdraws what is left of both when setup is entered.
EFI_STATUS UnregisterMeHotKeys();

}  // namespace foyer
