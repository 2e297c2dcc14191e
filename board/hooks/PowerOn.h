// The board's work when the power-on screen is ready: the passwords that the board asks to clear or to restore, the
// banner, remote management's request for setup, and the guard against too many graphics cards.
#pragma once

namespace foyer {

/// Clears the setup passwords while the board asks for it, keeping a copy that comes back when it no longer does.
bool PasswordClearHook();
/// Halts with a warning picture when more than two graphics cards sit behind the board's graphics ports.
bool CheckGraphicsCardCount();
/// The model and firmware line, and the setup prompt unless an error notice will show its own. Once per boot.
bool ShowPostBanner();
bool RemoteSetupRequestHook();

}  // namespace foyer
