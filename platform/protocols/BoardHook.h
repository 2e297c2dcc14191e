// The board's own steps around each UEFI boot option.
#pragma once

#include "platform/uefi/Base.h"

struct BoardHookProtocol {
  static constexpr EFI_GUID Guid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

  EFI_STATUS (*BeforeBoot)();
  /// A boot option has returned.
  EFI_STATUS (*AfterBoot)();
};
