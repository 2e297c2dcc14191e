// The internet update: it asks the update server for the board's latest firmware, shows its version and description,
// and on the user's word downloads its archive from the download server of the network settings, unpacks it and
// programs it. When the management engine needs the reboot path, the image goes to a USB disk for the next boot.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of the setup-entry hook: installs `SkyburnProtocol` unless it is there.
EFI_STATUS InstallSkyburnProtocol();

/// The whole update, over the setup page. Returns when nothing was programmed.
EFI_STATUS SkyburnRun();

}  // namespace foyer
