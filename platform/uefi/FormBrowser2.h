// The protocol by which drivers have their forms shown, and reach the browser's uncommitted values.
#pragma once

#include "platform/uefi/HiiConfigAccess.h"

struct EFI_SCREEN_DESCRIPTOR {
  UINTN LeftColumn;
  UINTN RightColumn;
  UINTN TopRow;
  UINTN BottomRow;
};

struct EFI_FORM_BROWSER2_PROTOCOL {
  static constexpr EFI_GUID Guid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;
  using Self = EFI_FORM_BROWSER2_PROTOCOL;

  EFI_STATUS (*SendForm)(const Self* self, const EFI_HII_HANDLE* handles, UINTN count, const EFI_GUID* formSet,
                         EFI_FORM_ID form, const EFI_SCREEN_DESCRIPTOR* screen, EFI_BROWSER_ACTION_REQUEST* request);
  EFI_STATUS (*BrowserCallback)(const Self* self, UINTN* size, CHAR16* data, BOOLEAN retrieve,
                                const EFI_GUID* variableGuid, const CHAR16* variableName);
};
