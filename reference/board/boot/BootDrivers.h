// The board's drivers around the boot manager.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Removes the boot option that the underlying firmware makes for its own menu, and that option's hot keys.
EFI_STATUS RemoveFirmwareMenu();

/// Removes the boot graphics table that the underlying firmware publishes for its own logo, so that Foyer's is the only
/// one an operating system finds.
EFI_STATUS RemoveFirmwareLogoTable();

/// A legacy BIOS with two hard disks, a DVD drive and a network card. None of them has anything to boot: an attempt
/// logs the devices in the order in which they would be tried, and fails.
EFI_STATUS StartLegacyBios();

/// Boots the removable-media file of the first file system that has one.
EFI_STATUS StartAlternateBoot();

}  // namespace foyer::reference
