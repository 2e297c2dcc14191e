// The ACPI table protocol, the protocol that lists what it installed, and the root tables through which what it
// installs can be found. Like a real firmware, it starts with a boot graphics table of its own, for the logo that it
// showed before the board's drivers started.
#pragma once

#include <map>

#include "platform/uefi/AcpiSdt.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

class Acpi {
 public:
  /// The tables with this signature that the root table lists, as they stand in memory now.
  std::vector<Bytes> Tables(std::string_view signature) const;

  // For the other parts of the firmware.
  void PowerOn(EFI_BOOT_SERVICES& services);

 private:
  void WriteRootTables();
  EFI_STATUS Install(EFI_ACPI_TABLE_PROTOCOL*, const void* table, UINTN size, UINTN* key);
  EFI_STATUS Uninstall(EFI_ACPI_TABLE_PROTOCOL*, UINTN key);
  EFI_STATUS List(UINTN index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version, UINTN* key);
  void InstallOwnLogoTable();

  EFI_ACPI_TABLE_PROTOCOL protocol_{};
  EFI_ACPI_SDT_PROTOCOL listing_{};
  std::map<UINTN, std::span<uint8_t>> tables_;
  UINTN lastKey_ = 0;
  uint8_t* roots_ = nullptr;
};

}  // namespace foyer::test
