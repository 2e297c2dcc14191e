// The protocol that publishes ACPI tables, and the header that they all begin with.
#pragma once

#include <string_view>

#include "platform/uefi/Base.h"

inline constexpr EFI_GUID ACPI_10_TABLE_GUID = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
inline constexpr EFI_GUID EFI_ACPI_20_TABLE_GUID = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;

struct [[gnu::packed]] EFI_ACPI_DESCRIPTION_HEADER {
  uint32_t Signature;
  uint32_t Length;
  uint8_t Revision;
  uint8_t Checksum;
  uint8_t OemId[6];
  uint64_t OemTableId;
  uint32_t OemRevision;
  uint32_t CreatorId;
  uint32_t CreatorRevision;
};
static_assert(sizeof(EFI_ACPI_DESCRIPTION_HEADER) == 36);

/// A name whose characters lie in memory in reading order, as the signature or the OEM table id of a header.
template <typename Number = uint32_t>
constexpr Number AcpiName(std::string_view name) {
  Number value = 0;
  for (size_t i = 0; i < name.size() && i < sizeof(Number); ++i) value |= static_cast<Number>(name[i]) << (8 * i);
  return value;
}

/// The boot graphics resource table, through which an operating system finds the logo that stands on the screen.
struct [[gnu::packed]] EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE {
  EFI_ACPI_DESCRIPTION_HEADER Header;
  uint16_t Version;
  /// Whether the picture is still on the screen.
  uint8_t Displayed;
  /// 0 for a BMP.
  uint8_t ImageType;
  uint64_t ImageAddress;
  uint32_t ImageOffsetX;
  uint32_t ImageOffsetY;
};
static_assert(sizeof(EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE) == 56 &&
              offsetof(EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE, Displayed) == 38);

/// The first revision ends behind `RsdtAddress`.
struct [[gnu::packed]] EFI_ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER {
  uint64_t Signature;
  uint8_t Checksum;
  uint8_t OemId[6];
  uint8_t Revision;
  uint32_t RsdtAddress;
  uint32_t Length;
  uint64_t XsdtAddress;
  uint8_t ExtendedChecksum;
  uint8_t Reserved[3];
};
static_assert(sizeof(EFI_ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER) == 36);

struct EFI_ACPI_TABLE_PROTOCOL {
  static constexpr EFI_GUID Guid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;
  using Self = EFI_ACPI_TABLE_PROTOCOL;

  EFI_STATUS (*InstallAcpiTable)(Self* self, const void* table, UINTN size, UINTN* key);
  EFI_STATUS (*UninstallAcpiTable)(Self* self, UINTN key);
};
