// The record in a firmware volume from which a board's sign-on lines are taken.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr EFI_GUID SignOnFileGuid = "A59A0056-3341-44B5-9C9C-6D76F7673817"_guid;
inline constexpr EFI_GUID SignOnSectionGuid = "2EBE0275-6458-4AF9-91ED-D3F4EDB100AA"_guid;

/// Two terminated ASCII lines follow. The first is a format for the three numbers of the version.
struct [[gnu::packed]] SignOnRecord {
  static constexpr char ValidSignature[] = "$SGN$";
  static constexpr uint8_t MinimumVersion = 2;

  char Signature[5];
  uint8_t Version;
  uint8_t Reserved[2];
};
static_assert(sizeof(SignOnRecord) == 8);

}  // namespace foyer
