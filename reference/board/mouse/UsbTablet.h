// The emulator's USB tablet.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

struct [[gnu::packed]] TabletReport {
  /// Both coordinates are below this.
  static constexpr uint32_t Range = 0x8000;

  uint8_t Buttons;
  uint16_t X;
  uint16_t Y;
  /// Positive away from the user.
  int8_t Wheel;
};

/// Has the first tablet's reports delivered from now on. EFI_NOT_FOUND when none is plugged in.
EFI_STATUS ListenToTablet(void (*onReport)(const TabletReport&));

}  // namespace foyer::reference
