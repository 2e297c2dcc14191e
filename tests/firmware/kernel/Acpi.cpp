/*
 * Keeps copies of installed ACPI tables in low memory and the root tables that lead to them.
 * Install and Uninstall change the map of tables and then call WriteRootTables, which rebuilds
 * both root tables and their pointer in place. Because that address does not change, PowerOn
 * publishes it just once. PowerOn must run before anything else, as the other methods use the
 * memory it reserves.
 */
#include "tests/firmware/kernel/Acpi.h"

#include <algorithm>
#include <numeric>

#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Pool.h"

namespace foyer::test {
namespace {

// The room in each root table. Install enforces it, and Fill relies on that without checking.
constexpr size_t MostTables = 64;
/// The versions of ACPI whose tables are listed: 1.0b to 4.0.
constexpr uint32_t ListedVersions = 0x1E;

// Packed because the entries follow a header of 36 bytes directly: aligned 64-bit addresses would
// begin at offset 40, where no reader expects them.
template <typename Address>
struct [[gnu::packed]] RootTable {
  EFI_ACPI_DESCRIPTION_HEADER Header;
  Address Entries[MostTables];
};

struct Roots {
  EFI_ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER Pointer;
  RootTable<uint32_t> Rsdt;
  RootTable<uint64_t> Xsdt;
};

template <typename T>
T Signature(std::string_view text) {
  return Unpack<T>(Bytes(text.begin(), text.end()));
}

// Makes the bytes add up to 0 modulo 256, whatever the checksum held before, since the sum
// includes it. If the bytes sum to 0x1F0 with a checksum of 0x10, it becomes 0x10 - 0xF0 = 0x20
// and the sum 0x200.
void Balance(uint8_t& checksum, const void* table, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(table);
  checksum -= std::accumulate(bytes, bytes + size, 0);
}

template <typename Address>
Address Fill(RootTable<Address>& root, std::string_view signature, const std::map<UINTN, std::span<uint8_t>>& tables) {
  root.Header = {.Signature = Signature<uint32_t>(signature),
                 .Length = static_cast<uint32_t>(sizeof(root.Header) + tables.size() * sizeof(Address)),
                 .Revision = 1};
  size_t count = 0;
  // Entries follow the order of the keys, which is that of installation. The RSDT keeps just 32
  // bits of each address, so the tables must lie below 4 GiB.
  for (const auto& [key, table] : tables) root.Entries[count++] = reinterpret_cast<uintptr_t>(table.data());
  Balance(root.Header.Checksum, &root, root.Header.Length);
  return reinterpret_cast<uintptr_t>(&root);
}

}  // namespace

void Acpi::PowerOn(EFI_BOOT_SERVICES& services) {
  tables_.clear();
  roots_ = The<Pool>().ReserveLow(sizeof(Roots));
  // Writes valid, empty root tables before their address is published.
  WriteRootTables();
  services.InstallConfigurationTable(&EFI_ACPI_20_TABLE_GUID, roots_);
  services.InstallConfigurationTable(&ACPI_10_TABLE_GUID, roots_);
  protocol_ = {Service<&Acpi::Install>, Service<&Acpi::Uninstall>};
  listing_ = {ListedVersions, Service<&Acpi::List>};
  InstallOwnLogoTable();
  // The inner call creates the handle and the outer one adds the listing to it, so both protocols
  // share one handle.
  The<Handles>().Install(The<Handles>().Install(nullptr, protocol_), listing_);
}

std::vector<Bytes> Acpi::Tables(std::string_view signature) const {
  const auto& xsdt = reinterpret_cast<const Roots*>(roots_)->Xsdt;
  std::vector<Bytes> found;
  // The number of entries follows from the table's length, as it would for an operating system
  // that reads it.
  for (size_t i = 0; i < (xsdt.Header.Length - sizeof(xsdt.Header)) / sizeof(uint64_t); ++i) {
    const auto* table = reinterpret_cast<const uint8_t*>(xsdt.Entries[i]);
    const auto& header = *reinterpret_cast<const EFI_ACPI_DESCRIPTION_HEADER*>(table);
    if (header.Signature == Signature<uint32_t>(signature)) found.emplace_back(table, table + header.Length);
  }
  return found;
}

void Acpi::InstallOwnLogoTable() {
  const EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE table = {.Header = {.Signature = AcpiName("BGRT"),
                                                                  .Length = sizeof(table),
                                                                  .Revision = 1,
                                                                  .OemId = {'H', 'O', 'S', 'T', 'F', 'W'}},
                                                       .Version = 1,
                                                       .Displayed = 1,
                                                       .ImageOffsetX = 415,
                                                       .ImageOffsetY = 355};
  // The key is not kept, but List reports it, so this table can be found and uninstalled like any
  // other.
  UINTN key = 0;
  Install(&protocol_, &table, sizeof(table), &key);
}

void Acpi::WriteRootTables() {
  Roots& roots = *reinterpret_cast<Roots*>(roots_);
  auto& pointer = roots.Pointer;
  // Assigning the whole structure also clears both checksums, and Fill completes each root table
  // as its address is taken.
  pointer = {.Signature = Signature<uint64_t>("RSD PTR "),
             .Revision = 2,
             .RsdtAddress = Fill(roots.Rsdt, "RSDT", tables_),
             .Length = sizeof(pointer),
             .XsdtAddress = Fill(roots.Xsdt, "XSDT", tables_)};
  Balance(pointer.Checksum, &pointer, offsetof(EFI_ACPI_ROOT_SYSTEM_DESCRIPTION_POINTER, Length));
  // Covers the whole structure, including the first checksum, so it must come second. It lies
  // outside the 20 bytes which that one covers, so it does not upset it.
  Balance(pointer.ExtendedChecksum, &pointer, sizeof(pointer));
}

EFI_STATUS Acpi::Install(EFI_ACPI_TABLE_PROTOCOL*, const void* table, UINTN size, UINTN* key) {
  using Header = EFI_ACPI_DESCRIPTION_HEADER;
  if (table == nullptr || key == nullptr || size < sizeof(Header) || static_cast<const Header*>(table)->Length != size)
    return EFI_INVALID_PARAMETER;
  if (tables_.size() == MostTables) return EFI_OUT_OF_RESOURCES;
  // The table is copied, so the caller may reuse its own buffer afterwards.
  uint8_t* copy = The<Pool>().ReserveLow(size);
  std::memcpy(copy, table, size);
  // The caller's checksum need not be right, because it is recomputed on the copy.
  Balance(reinterpret_cast<Header*>(copy)->Checksum, copy, size);
  *key = ++lastKey_;
  tables_[*key] = {copy, size};
  WriteRootTables();
  return EFI_SUCCESS;
}

EFI_STATUS Acpi::Uninstall(EFI_ACPI_TABLE_PROTOCOL*, UINTN key) {
  // The table only leaves the lists. Its memory is not released here.
  if (tables_.erase(key) == 0) return EFI_NOT_FOUND;
  WriteRootTables();
  return EFI_SUCCESS;
}

EFI_STATUS Acpi::List(UINTN index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version, UINTN* key) {
  if (table == nullptr || version == nullptr || key == nullptr) return EFI_INVALID_PARAMETER;
  if (index >= tables_.size()) return EFI_NOT_FOUND;
  // The index is a position in key order, so uninstalling a table moves the later ones down by
  // one. The caller gets a pointer to the installed copy itself, and changes made through it show
  // up in Tables.
  const auto& [found, bytes] = *std::next(tables_.begin(), static_cast<ptrdiff_t>(index));
  *table = reinterpret_cast<EFI_ACPI_DESCRIPTION_HEADER*>(bytes.data());
  *version = ListedVersions;
  *key = found;
  return EFI_SUCCESS;
}

}  // namespace foyer::test
