// The board's flash service: it checks an image's seal, programs it into the chip that the board boots from, and
// writes raw blocks for the boot-time requests. Foyer fills the slots of its user interface.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Faults that a test can plan; they last until the next power-on.
struct FlashServiceFaults {
  /// So many calls of `FlashImage` fail before one succeeds.
  int FlashImageFailures = 0;
  bool WriteBlocksFails = false;
};
extern FlashServiceFaults gFlashServiceFaults;

/// What the service did in this boot, for a test to look at.
struct FlashServiceLog {
  int ImagesProgrammed = 0;
  int BlockWrites = 0;
  int Verifications = 0;
  /// Images that the chip did not take, after which the service put back the firmware that it held.
  int Restorations = 0;
};
extern FlashServiceLog gFlashServiceLog;

EFI_STATUS StartFlashService();

}  // namespace foyer::reference
