// The protocol that reads and writes the strings of HII package lists. Sizes count bytes.
#pragma once

#include "platform/uefi/Hii.h"

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID Guid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;
  using Self = EFI_HII_STRING_PROTOCOL;

  EFI_STATUS (*NewString)(const Self* self, EFI_HII_HANDLE list, EFI_STRING_ID* token, const CHAR8* language,
                          const CHAR16* languageName, const CHAR16* text, const EFI_FONT_INFO* font);
  EFI_STATUS (*GetString)(const Self* self, const CHAR8* language, EFI_HII_HANDLE list, EFI_STRING_ID token,
                          CHAR16* text, UINTN* size, EFI_FONT_INFO** font);
  EFI_STATUS (*SetString)(const Self* self, EFI_HII_HANDLE list, EFI_STRING_ID token, const CHAR8* language,
                          const CHAR16* text, const EFI_FONT_INFO* font);
  EFI_STATUS (*GetLanguages)(const Self* self, EFI_HII_HANDLE list, CHAR8* languages, UINTN* size);
  EFI_STATUS (*GetSecondaryLanguages)(const Self* self, EFI_HII_HANDLE list, const CHAR8* primary, CHAR8* languages,
                                      UINTN* size);
};
