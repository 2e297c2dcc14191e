// Lets other drivers ask for the power-on hot keys while they hold up the boot.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct BrowserHotKeyProtocol {
  static constexpr EFI_GUID Guid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  /// EFI_NOT_READY when no hot key has been pressed.
  EFI_STATUS (*GetHotKeyState)(uint8_t* setupRequested, uint32_t* bootFlow);
  EFI_STATUS (*StopHotKeyTimer)();
  /// For a driver that starts an operating system itself.
  void (*HddSecurityBeforeBoot)();
};

}  // namespace foyer
