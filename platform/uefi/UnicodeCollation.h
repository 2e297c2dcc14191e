// The protocol that compares texts and changes their case.
#pragma once

#include "platform/uefi/Base.h"

/// The older protocol has the same members.
inline constexpr EFI_GUID EFI_UNICODE_COLLATION_PROTOCOL_GUID = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;

struct EFI_UNICODE_COLLATION2_PROTOCOL {
  static constexpr EFI_GUID Guid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  using Self = EFI_UNICODE_COLLATION2_PROTOCOL;

  INTN (*StriColl)(Self* self, const CHAR16* first, const CHAR16* second);
  BOOLEAN (*MetaiMatch)(Self* self, const CHAR16* text, const CHAR16* pattern);
  void (*StrLwr)(Self* self, CHAR16* text);
  void (*StrUpr)(Self* self, CHAR16* text);
  void* FatToStr;
  void* StrToFat;
  const CHAR8* SupportedLanguages;
};
