// The board's drivers that guard its disks and report the health of its devices.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Gives the first SATA drive ATA security. Its passwords outlive a power-off, and a drive with a user password
/// powers on locked. It refuses a wrong password, and any change while it is locked or frozen. The other SATA drives
/// lack the feature set, and say so.
EFI_STATUS StartDiskSecurity();
/// Tells whoever listens that the drives can be unlocked. A real board does so once its controllers are connected.
void AnnounceSecureDisks();

/// A driver whose controllers need a repair, a reconnection and a restart after every power-on. The first is healthy
/// once repaired.
EFI_STATUS StartIllDriver();

/// The setup pages list the drivers that report their health by a count, which the board keeps. Each such driver
/// calls this once it is there.
EFI_STATUS PublishDriverHealthCount();

}  // namespace foyer::reference
