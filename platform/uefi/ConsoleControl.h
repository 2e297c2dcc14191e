// The protocol that switches the console between text and graphics.
#pragma once

#include "platform/uefi/Base.h"

enum EFI_CONSOLE_CONTROL_SCREEN_MODE : uint32_t { EfiConsoleControlScreenText, EfiConsoleControlScreenGraphics };

struct EFI_CONSOLE_CONTROL_PROTOCOL {
  static constexpr EFI_GUID Guid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;
  using Self = EFI_CONSOLE_CONTROL_PROTOCOL;

  EFI_STATUS (*GetMode)(Self* self, EFI_CONSOLE_CONTROL_SCREEN_MODE* mode, BOOLEAN* graphicsExists,
                        BOOLEAN* inputLocked);
  EFI_STATUS (*SetMode)(Self* self, EFI_CONSOLE_CONTROL_SCREEN_MODE mode);
  EFI_STATUS (*LockStdIn)(Self* self, const CHAR16* password);
};
