// The browser's members of the power-on hooks: the hot-key protocol, and the graphical boot menu.
#pragma once

namespace foyer {

void InstallBrowserHotKeyProtocol();
/// Asks for no setup entry: the browser has nothing to check before the power-on screen goes on.
bool PreSetupCheckDefault();

void ShowGraphicalBbsPopup();
/// Tells the board that the menu was used, and boots the choice.
void BootSelectedDefault();

}  // namespace foyer
