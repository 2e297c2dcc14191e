// Copies the storage drivers of the board's support disc to a USB disk, where an operating system's installer finds
// them.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of the setup-entry hook: installs `CopyDriverProtocol` unless it is there.
EFI_STATUS InstallCopyDriverProtocol();

EFI_STATUS CopyDriverRun();

}  // namespace foyer
