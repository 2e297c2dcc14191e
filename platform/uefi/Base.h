// The scalar types, status codes and GUIDs that every UEFI interface is made of.
//
// No calling-convention attribute appears in these declarations: the firmware target's default convention is the
// UEFI one, and in a host process both sides of every call are compiled together.
#pragma once

#include <cstddef>
#include <cstdint>

using CHAR8 = char;
using CHAR16 = char16_t;
using BOOLEAN = bool;
using UINTN = size_t;
using INTN = ptrdiff_t;

using EFI_HANDLE = void*;
using EFI_EVENT = void*;
using EFI_HII_HANDLE = void*;
using EFI_STRING_ID = uint16_t;
using EFI_TPL = UINTN;
using EFI_LBA = uint64_t;
using EFI_PHYSICAL_ADDRESS = uint64_t;

inline constexpr uint64_t EFI_ERROR_BIT = uint64_t{1} << 63;

enum class EFI_STATUS : uint64_t {
  EFI_SUCCESS = 0,

  EFI_WARN_UNKNOWN_GLYPH = 1,
  EFI_WARN_DELETE_FAILURE,
  EFI_WARN_WRITE_FAILURE,
  EFI_WARN_BUFFER_TOO_SMALL,

  EFI_LOAD_ERROR = EFI_ERROR_BIT | 1,
  EFI_INVALID_PARAMETER,
  EFI_UNSUPPORTED,
  EFI_BAD_BUFFER_SIZE,
  EFI_BUFFER_TOO_SMALL,
  EFI_NOT_READY,
  EFI_DEVICE_ERROR,
  EFI_WRITE_PROTECTED,
  EFI_OUT_OF_RESOURCES,
  EFI_VOLUME_CORRUPTED,
  EFI_VOLUME_FULL,
  EFI_NO_MEDIA,
  EFI_MEDIA_CHANGED,
  EFI_NOT_FOUND,
  EFI_ACCESS_DENIED,
  EFI_NO_RESPONSE,
  EFI_NO_MAPPING,
  EFI_TIMEOUT,
  EFI_NOT_STARTED,
  EFI_ALREADY_STARTED,
  EFI_ABORTED,
  EFI_ICMP_ERROR,
  EFI_TFTP_ERROR,
  EFI_PROTOCOL_ERROR,
  EFI_INCOMPATIBLE_VERSION,
  EFI_SECURITY_VIOLATION,
  EFI_CRC_ERROR,
  EFI_END_OF_MEDIA,
  EFI_END_OF_FILE = EFI_ERROR_BIT | 31,
  EFI_INVALID_LANGUAGE,
  EFI_COMPROMISED_DATA,
};
using enum EFI_STATUS;

/// True for errors; warnings count as success.
constexpr bool Failed(EFI_STATUS status) { return (static_cast<uint64_t>(status) & EFI_ERROR_BIT) != 0; }
constexpr bool Succeeded(EFI_STATUS status) { return !Failed(status); }

/// Packed, so that a GUID inside any stored record can be passed by reference.
struct [[gnu::packed]] EFI_GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  friend constexpr bool operator==(const EFI_GUID&, const EFI_GUID&) = default;
};
static_assert(sizeof(EFI_GUID) == 16);

/// A GUID in its usual text form: "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid.
consteval EFI_GUID operator""_guid(const char* text, size_t length) {
  const auto hex = [text](size_t at, size_t digits) {
    uint32_t value = 0;
    for (size_t i = at; i < at + digits; ++i) {
      const int digit = text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10;
      if (digit < 0 || digit > 15) __builtin_trap();
      value = value * 16 + digit;
    }
    return value;
  };
  if (length != 36) __builtin_trap();
  EFI_GUID guid{hex(0, 8), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4)), {}};
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(hex((i < 2 ? 19 : 20) + 2 * i, 2));
  return guid;
}

struct EFI_TIME {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Pad1;
  uint32_t Nanosecond;
  int16_t TimeZone;
  uint8_t Daylight;
  uint8_t Pad2;
};
static_assert(sizeof(EFI_TIME) == 16);

/// The head of every device-path node.
struct [[gnu::packed]] EFI_DEVICE_PATH_PROTOCOL {
  static constexpr EFI_GUID Guid = "09576E91-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint8_t Type;
  uint8_t SubType;
  uint16_t Length;
};
