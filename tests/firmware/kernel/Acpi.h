// The ACPI table protocol, and the root tables through which what it installs can be found.
#pragma once

#include <map>

#include "platform/uefi/AcpiTable.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

class Acpi {
 public:
  /// The installed tables with this signature, as they stand in memory now.
  std::vector<Bytes> Tables(std::string_view signature) const;

  // For the other parts of the firmware.
  void PowerOn(EFI_BOOT_SERVICES& services);

 private:
  void WriteRootTables();
  EFI_STATUS Install(EFI_ACPI_TABLE_PROTOCOL*, const void* table, UINTN size, UINTN* key);
  EFI_STATUS Uninstall(EFI_ACPI_TABLE_PROTOCOL*, UINTN key);

  EFI_ACPI_TABLE_PROTOCOL protocol_{};
  std::map<UINTN, std::span<uint8_t>> tables_;
  UINTN lastKey_ = 0;
  uint8_t* roots_ = nullptr;
};

}  // namespace foyer::test
