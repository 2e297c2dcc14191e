// The driver installer: for an operating system that the user picks, it downloads the board's network driver package,
// or a storage controller's packages, with the board's support files, into a folder of a writable disk.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of the setup-entry hook: installs `KitloaderProtocol` unless it is there.
EFI_STATUS InstallKitloaderProtocol();

EFI_STATUS KitloaderDownloadLanDriver();
EFI_STATUS KitloaderDownloadSataDriver(const char* group);

}  // namespace foyer
