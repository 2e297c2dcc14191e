// Where QEMU's firmware differs from a board's, the launcher stands in front of it until ExitBootServices.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Sends status codes and debug output to the emulator's log, and keeps the global variables that the firmware
/// write-protects or resets at every start under a GUID of the board's own.
EFI_STATUS InstallFirmwareShims();

}  // namespace foyer::reference
