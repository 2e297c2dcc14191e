// The protocol that lists the installed ACPI tables, with the keys under which the ACPI Table protocol knows them.
#pragma once

#include "platform/uefi/AcpiTable.h"

struct EFI_ACPI_SDT_PROTOCOL {
  static constexpr EFI_GUID Guid = "EB97088E-CFDF-49C6-BE4B-D906A5B20E86"_guid;

  /// The ACPI versions whose tables the protocol lists, one bit each.
  uint32_t AcpiVersion;
  /// The table at `index` in the installed order; EFI_NOT_FOUND past the last. It takes no instance.
  EFI_STATUS (*GetAcpiTable)(UINTN index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version, UINTN* key);
};
