// Which board this is, and which firmware runs on it.
#pragma once

#include "platform/uefi/Base.h"

/// The protocol's interface is the record itself; it is only read.
struct [[gnu::packed]] BoardIdentityRecord {
  static constexpr EFI_GUID Guid = "3A71B245-DDAF-4E03-A9FC-D98F6F83289D"_guid;

  uint8_t Reserved0;
  uint8_t Tag[8];
  uint8_t Reserved9[2];
  /// Begins with the model name, NUL-terminated.
  uint8_t Identity[32];
  char VersionLetter;
  uint8_t MajorVersion;
  uint8_t MinorVersion;
  char VersionSuffix;
  uint16_t ProfileVersion0;
  uint8_t ProfileVersion1;
  uint8_t ProfileVersion2;
  uint8_t Reserved51[21];
  const char* ModelName;
  const char* VersionText;
};
static_assert(offsetof(BoardIdentityRecord, Identity) == 11 && offsetof(BoardIdentityRecord, VersionLetter) == 43 &&
              offsetof(BoardIdentityRecord, ProfileVersion0) == 47 && offsetof(BoardIdentityRecord, ModelName) == 72 &&
              offsetof(BoardIdentityRecord, VersionText) == 80 && sizeof(BoardIdentityRecord) == 88);

/// The block that is handed to the ACPI update before an EFI boot.
inline constexpr size_t BoardIdentityAcpiOffset = 1;
inline constexpr size_t BoardIdentityAcpiSize = 64;
