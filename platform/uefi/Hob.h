// The hand-off blocks that the platform's early phase leaves for the driver phase: a list of records, each with its
// type and length, published as a configuration table and closed by an end record.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr EFI_GUID EFI_HOB_LIST_GUID = "7739F24C-93D7-11D4-9A3A-0090273FC14D"_guid;

inline constexpr uint16_t EFI_HOB_TYPE_HANDOFF = 0x0001;
inline constexpr uint16_t EFI_HOB_TYPE_GUID_EXTENSION = 0x0004;
inline constexpr uint16_t EFI_HOB_TYPE_END_OF_HOB_LIST = 0xFFFF;

/// Boot modes of the hand-off record.
inline constexpr uint32_t BOOT_WITH_FULL_CONFIGURATION = 0x00;
inline constexpr uint32_t BOOT_ON_FLASH_UPDATE = 0x12;
inline constexpr uint32_t BOOT_IN_RECOVERY_MODE = 0x20;

struct [[gnu::packed]] EFI_HOB_GENERIC_HEADER {
  uint16_t HobType;
  /// Of the whole record, header included.
  uint16_t HobLength;
  uint32_t Reserved;
};
static_assert(sizeof(EFI_HOB_GENERIC_HEADER) == 8);

/// The first record of every list.
struct [[gnu::packed]] EFI_HOB_HANDOFF_INFO_TABLE {
  EFI_HOB_GENERIC_HEADER Header;
  uint32_t Version;
  uint32_t BootMode;
  uint64_t EfiMemoryTop;
  uint64_t EfiMemoryBottom;
  uint64_t EfiFreeMemoryTop;
  uint64_t EfiFreeMemoryBottom;
  /// The address of the list's end record.
  uint64_t EfiEndOfHobList;
};
static_assert(offsetof(EFI_HOB_HANDOFF_INFO_TABLE, BootMode) == 12 &&
              offsetof(EFI_HOB_HANDOFF_INFO_TABLE, EfiEndOfHobList) == 48 && sizeof(EFI_HOB_HANDOFF_INFO_TABLE) == 56);

/// A record named by a GUID; its data follows.
struct [[gnu::packed]] EFI_HOB_GUID_TYPE {
  EFI_HOB_GENERIC_HEADER Header;
  EFI_GUID Name;
};
static_assert(sizeof(EFI_HOB_GUID_TYPE) == 24);
