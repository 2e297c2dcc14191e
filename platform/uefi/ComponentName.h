// The protocols by which a driver names itself and the devices that it manages.
#pragma once

#include "platform/uefi/Base.h"

/// Languages are RFC 4646 codes such as "en-US".
struct EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID Guid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;
  using Self = EFI_COMPONENT_NAME2_PROTOCOL;

  EFI_STATUS (*GetDriverName)(Self* self, const CHAR8* language, const CHAR16** name);
  EFI_STATUS (*GetControllerName)(Self* self, EFI_HANDLE controller, EFI_HANDLE child, const CHAR8* language,
                                  const CHAR16** name);
  const CHAR8* SupportedLanguages;
};

/// The older protocol has the same members, and three-letter language codes such as "eng".
struct EFI_COMPONENT_NAME_PROTOCOL : EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID Guid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;
};
