// The protocol that takes progress and error codes.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr uint32_t EFI_PROGRESS_CODE = 1;
inline constexpr uint32_t EFI_ERROR_CODE = 2;
inline constexpr uint32_t EFI_DEBUG_CODE = 3;
inline constexpr uint32_t EFI_ERROR_MINOR = 0x40000000;
inline constexpr uint32_t EFI_ERROR_MAJOR = 0x80000000;

/// `Size` bytes of data follow the header.
struct EFI_STATUS_CODE_DATA {
  uint16_t HeaderSize;
  uint16_t Size;
  EFI_GUID Type;
};

/// The data of a debug message. A `StringType` of 0 means ASCII.
struct EFI_STATUS_CODE_STRING_DATA {
  static constexpr EFI_GUID Guid = "92D11080-496F-4D95-BE7E-037488382B0A"_guid;

  EFI_STATUS_CODE_DATA Header;
  uint32_t StringType;
  const CHAR8* String;
};
static_assert(sizeof(EFI_STATUS_CODE_STRING_DATA) == 32);

struct EFI_STATUS_CODE_PROTOCOL {
  static constexpr EFI_GUID Guid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  EFI_STATUS (*ReportStatusCode)(uint32_t type, uint32_t value, uint32_t instance, const EFI_GUID* caller,
                                 const EFI_STATUS_CODE_DATA* data);
};
