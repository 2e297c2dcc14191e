// The board's mail transport, which keeps each mail in a folder of a disk instead of sending it.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

EFI_STATUS StartMailTransport();

/// Starts a Helpline request from the Tools tab, with the board's hardware-monitor texts for the mail.
EFI_STATUS StartHelplineItem();

}  // namespace foyer::reference
