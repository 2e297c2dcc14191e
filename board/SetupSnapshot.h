// Copies of the `Setup` variable taken as setup is entered: the snapshot against which the changes that need a reset
// are measured, and the board code's own copy.
#pragma once

#include "platform/SetupVariable.h"
#include "platform/uefi/Base.h"

namespace foyer {

/// As it was stored when setup or the boot menu was first entered in this boot.
extern SetupVariable gSetupSnapshot;

/// Member of the setup-entry hook: takes the snapshot. A failed read leaves the last one and answers its status.
EFI_STATUS SnapshotSetupVariables();

/// The board code's own copy of `Setup`, read again at every entry to setup or the boot menu.
extern SetupVariable gSetupCopy;

/// Member of the setup-entry hook, after the snapshot. A failed read leaves the copy as it was.
void ReloadSetupCopy();

}  // namespace foyer
