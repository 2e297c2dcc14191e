// Which board this is and which firmware it runs, as the board's identity driver publishes it.
#pragma once

#include <cstddef>

#include "platform/uefi/Base.h"

namespace foyer {

/// The interface of `BoardIdentityProtocol`: a record, read only, with no operations. Bytes 1 to 46 follow the identity
/// block of a firmware image, one byte further on.
struct [[gnu::packed]] BoardIdentityRecord {
  static constexpr EFI_GUID Guid = "3A71B245-DDAF-4E03-A9FC-D98F6F83289D"_guid;

  uint8_t Reserved0;
  uint8_t Tag[8];
  uint8_t Reserved9[2];
  /// Begins with the model name, as NUL-terminated ASCII.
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
  const char* FirmwareVersion;
};
static_assert(offsetof(BoardIdentityRecord, Tag) == 1);
static_assert(offsetof(BoardIdentityRecord, Identity) == 11);
static_assert(offsetof(BoardIdentityRecord, VersionLetter) == 43);
static_assert(offsetof(BoardIdentityRecord, ProfileVersion0) == 47);
static_assert(offsetof(BoardIdentityRecord, ProfileVersion2) == 50);
static_assert(offsetof(BoardIdentityRecord, ModelName) == 72);
static_assert(offsetof(BoardIdentityRecord, FirmwareVersion) == 80);
static_assert(sizeof(BoardIdentityRecord) == 88);

/// Null when the board publishes none.
const BoardIdentityRecord* LocateBoardIdentity();

/// Major, minor and the suffix as a signed step, in 24 bits; 0 without the record. Compares with an image's version.
uint32_t GetRunningFirmwareVersion();

}  // namespace foyer
