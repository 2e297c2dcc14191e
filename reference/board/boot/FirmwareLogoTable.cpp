// The firmware beneath publishes the logo that it showed before the board's drivers started as a boot graphics table.
// That logo is long gone when an operating system starts, and an operating system takes the first such table that the
// root table lists, so the board takes the firmware's table away before Foyer publishes its own.
#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "platform/uefi/AcpiSdt.h"
#include "reference/board/boot/BootDrivers.h"

namespace foyer::reference {
namespace {

using Header = EFI_ACPI_DESCRIPTION_HEADER;

const uint8_t* AtAddress(uint64_t address) { return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address)); }

/// The table at `address`, as far as its header says that it reaches, and only when it has this signature.
Result<ByteSpan> TableAt(uint64_t address, uint32_t signature) {
  if (address == 0) return EFI_NOT_FOUND;
  const auto header = TRY(ReadAt<Header>({AtAddress(address), sizeof(Header)}));
  if (header.Signature != signature) return EFI_NOT_FOUND;
  if (header.Length < sizeof(Header)) return EFI_VOLUME_CORRUPTED;
  return ByteSpan(AtAddress(address), header.Length);
}

/// The addresses that the XSDT lists, which is where an operating system looks.
Result<Vector<uint64_t>> ListedTables() {
  const auto* rsdp = static_cast<const uint8_t*>(GetSystemConfigurationTable(EFI_ACPI_20_TABLE_GUID));
  if (rsdp == nullptr) return EFI_NOT_FOUND;
  const auto pointer =
      TRY(ReadAt<EFI_ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER>({rsdp, sizeof(EFI_ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER)}));
  ByteReader in(TRY(TableAt(pointer.XsdtAddress, AcpiName("XSDT"))));
  TRY(in.Skip(sizeof(Header)));
  Vector<uint64_t> addresses;
  while (!in.AtEnd()) TRY(addresses.Append(TRY(in.Read<uint64_t>())));
  return addresses;
}

/// The key under which the ACPI Table protocol knows the table at `address`.
Result<UINTN> KeyOf(const EFI_ACPI_SDT_PROTOCOL& listing, uint64_t address) {
  for (UINTN index = 0;; ++index) {
    Header* table = nullptr;
    uint32_t version = 0;
    UINTN key = 0;
    TRY(listing.GetAcpiTable(index, &table, &version, &key));
    if (reinterpret_cast<uintptr_t>(table) == address) return key;
  }
}

}  // namespace

EFI_STATUS RemoveFirmwareLogoTable() {
  Vector<uint64_t> found;
  for (const uint64_t address : TRY(ListedTables())) {
    if (TableAt(address, AcpiName("BGRT"))) TRY(found.Append(address));
  }
  if (found.empty()) return EFI_SUCCESS;

  // Only the protocol that installed a table may take it away, since it rewrites the root tables from its own list.
  auto* tables = TRY(RequireProtocol<EFI_ACPI_TABLE_PROTOCOL>());
  const auto* listing = TRY(RequireProtocol<EFI_ACPI_SDT_PROTOCOL>());
  for (const uint64_t address : found) TRY(tables->UninstallAcpiTable(tables, TRY(KeyOf(*listing, address))));
  return EFI_SUCCESS;
}

}  // namespace foyer::reference
