// The board's work when the power-on screen is ready: the passwords that the board asks to clear or to restore, the
// banner, remote management's request for setup, and the guard against too many graphics cards.
#pragma once

#include "platform/protocols/BoardStatus.h"

namespace foyer {

/// Clears the setup passwords while the board asks for it, keeping a copy that comes back when it no longer does.
bool PasswordClearHook();
/// The hook's work once it has the board's status: deletes `Setup` when the board asks for defaults, and clears the
/// passwords or puts their copy back.
void FollowBoardStatus(const BoardStatusRecord& status);
/// Halts with a warning picture when more than two graphics cards sit behind the board's graphics ports.
bool CheckGraphicsCardCount();
/// The model and firmware line, and the setup prompt unless an error notice will show its own. Once per boot.
bool ShowPostBanner();
bool RemoteSetupRequestHook();

}  // namespace foyer
