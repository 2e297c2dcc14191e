// Which board this is and which firmware it runs, as the board's identity driver publishes it.
#pragma once

#include "platform/protocols/BoardIdentity.h"

namespace foyer {

/// Null when the board publishes none.
const BoardIdentityRecord* LocateBoardIdentity();

/// Major, minor and the suffix as a signed step, in 24 bits; 0 without the record. Compares with an image's version.
uint32_t GetRunningFirmwareVersion();

}  // namespace foyer
