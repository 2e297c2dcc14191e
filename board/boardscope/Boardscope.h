// The board overview: a picture of the board whose ports, slots and parts tell what sits in them, and the same
// findings as text for the support mail. Other drivers' forms reach it through `BoardscopeProtocol`.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of `HookEnterSetup`: installs `BoardscopeProtocol` unless it is there already.
EFI_STATUS InstallBoardscopeProtocol();

/// Runs the screen until the user leaves it.
EFI_STATUS ShowBoardscope();

/// "System Configuration:\n" and one line per finding, in new pool that the caller frees; stored in `*text` and
/// answered. Null only when not even the first line could be allocated.
CHAR16* GetBoardscopeConfigurationText(CHAR16** text);

}  // namespace foyer
