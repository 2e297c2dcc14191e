// The `Setup` variable as setup found it, against which the changes that need a reset are measured.
#pragma once

#include "platform/SetupVariable.h"
#include "platform/uefi/Base.h"

namespace foyer {

/// As it was stored when setup or the boot menu was first entered in this boot.
extern SetupVariable gSetupSnapshot;

/// Member of the setup-entry hook: takes the snapshot. A failed read leaves the last one and answers its status.
EFI_STATUS SnapshotSetupVariables();

}  // namespace foyer
