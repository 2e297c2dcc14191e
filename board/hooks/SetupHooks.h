// The board's work around each use of setup: at entry, at save, when defaults are loaded or changes dropped, at a reset
// exit, and when the setup screen starts.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

EFI_STATUS WriteBoardTokenHook();
EFI_STATUS AdjustIntelSetupForUsb();
/// Tells setup which secure-boot variables exist, and their state.
EFI_STATUS UpdateSecureBootState();
/// The board's processor facts become pending setup changes.
EFI_STATUS CopyBoardInfoToSetup();
/// Resets the machine when a setting changed that takes effect only that way. Returns only when none did.
void ResetIfSetupChanged();
/// Makes the SATA disk-information provider collect its data, once.
EFI_STATUS DiskInfoReadyHook();

}  // namespace foyer
