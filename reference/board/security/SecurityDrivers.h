// The board's drivers that guard its disks and report the health of its devices.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Gives the first SATA drive ATA security. Its passwords outlive a power-off, and a drive with a user password
/// powers on locked. It refuses a wrong password, and any change while it is locked or frozen.
EFI_STATUS StartDiskSecurity();
/// Tells whoever listens that the drives can be unlocked. A real board does so once its controllers are connected.
void AnnounceSecureDisks();

/// A driver whose one controller needs a repair after every power-on, and is healthy once repaired.
EFI_STATUS StartIllDriver();

}  // namespace foyer::reference
