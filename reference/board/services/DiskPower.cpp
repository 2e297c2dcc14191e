#include "reference/board/services/DiskPower.h"

#include <array>

#include "board/hdddozer/AafTable.h"
#include "board/hooks/ChipsetVariables.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/uefi/AcpiTable.h"

namespace foyer::reference {
namespace {

constinit HddDozerBuffer gBuffer = {};

/// A table that is not the one looked for, ahead of it.
struct [[gnu::packed]] OtherTable {
  EFI_ACPI_DESCRIPTION_HEADER Header;
  uint32_t Data;
};

struct [[gnu::packed]] AafTable {
  EFI_ACPI_DESCRIPTION_HEADER Header;
  uint8_t ShortRecord[6];
  uint8_t LongRecord[12];
  AafTableRecord Switch;
  uint8_t LastRecord[4];
};
static_assert(offsetof(AafTable, Switch) == AafSwitchRecordOffset);

constexpr EFI_ACPI_DESCRIPTION_HEADER Header(uint32_t signature, uint32_t length) {
  return {.Signature = signature,
          .Length = length,
          .Revision = 1,
          .Checksum = 0,
          .OemId = {'F', 'O', 'Y', 'E', 'R', ' '},
          .OemTableId = 0x4452414F42464552,  // "REFBOARD"
          .OemRevision = 1,
          .CreatorId = 0x52594F46,  // "FOYR"
          .CreatorRevision = 1};
}

constinit OtherTable gOther = {Header(0x314D454F, sizeof(OtherTable)), 0};  // "OEM1"
constinit AafTable gAaf = {.Header = Header(AafTableSignature, sizeof(AafTable)),
                           .ShortRecord = {1, 6, 0, 0, 0, 0},
                           .LongRecord = {17, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                           .Switch = {.Type = AafTableRecord::SwitchType, .Length = sizeof(AafTableRecord)},
                           .LastRecord = {2, 4, 0, 0}};
constinit size_t gReplacements = 0;

constexpr std::array<MutableByteSpan (*)(), 2> Tables = {
    [] { return MutableBytesOf(gOther); },
    [] { return MutableBytesOf(gAaf); },
};

EFI_STATUS GetAcpiTable(AcpiSupportProtocol*, INTN index, void** table, uint32_t* version, UINTN* handle) {
  if (table == nullptr || version == nullptr || handle == nullptr) return EFI_INVALID_PARAMETER;
  if (index < 0 || static_cast<size_t>(index) >= Tables.size()) return EFI_NOT_FOUND;
  const ByteSpan bytes = Tables[index]();
  void* copy = AllocateBootServicesPool(bytes.size());
  if (copy == nullptr) return EFI_OUT_OF_RESOURCES;
  CopyBytes({static_cast<uint8_t*>(copy), bytes.size()}, bytes);
  *table = copy;
  *version = AcpiVersions1To4;
  *handle = static_cast<UINTN>(index) + 1;
  return EFI_SUCCESS;
}

EFI_STATUS SetAcpiTable(AcpiSupportProtocol*, const void* table, BOOLEAN checksum, uint32_t, UINTN* handle) {
  if (table == nullptr || handle == nullptr || *handle == 0 || *handle > Tables.size()) return EFI_INVALID_PARAMETER;
  const MutableByteSpan stored = Tables[*handle - 1]();
  const auto* header = static_cast<const EFI_ACPI_DESCRIPTION_HEADER*>(table);
  if (header->Length != stored.size()) return EFI_BAD_BUFFER_SIZE;
  CopyBytes(stored, {static_cast<const uint8_t*>(table), stored.size()});
  if (checksum) {
    constexpr size_t ChecksumOffset = offsetof(EFI_ACPI_DESCRIPTION_HEADER, Checksum);
    stored[ChecksumOffset] = 0;
    uint8_t sum = 0;
    for (const uint8_t byte : stored) sum = static_cast<uint8_t>(sum + byte);
    stored[ChecksumOffset] = static_cast<uint8_t>(-sum);
  }
  ++gReplacements;
  return EFI_SUCCESS;
}

constinit AcpiSupportProtocol gAcpiSupport = {GetAcpiTable, SetAcpiTable};

}  // namespace

const HddDozerBuffer& HddDozerBufferNow() { return gBuffer; }
ByteSpan AafTableNow() { return BytesOf(gAaf); }
size_t AafTableReplacements() { return gReplacements; }

EFI_STATUS StartChipsetSettings() {
  if (ReadVariable<IntelSetupVariable>(IntelSetupName, SetupVariableGuid)) return EFI_SUCCESS;
  IntelSetupVariable settings = {};
  settings.SataController = 1;
  // The board has no management engine menu to offer.
  settings.MeMenuState = IntelSetupVariable::MeMenuHidden;
  return WriteVariable(IntelSetupName, SetupVariableGuid, PersistentRuntime, BytesOf(settings));
}

EFI_STATUS StartHddDozerBuffer() { return InstallProtocol(gBuffer).Status(); }

EFI_STATUS StartAcpiSupport() { return InstallProtocol(gAcpiSupport).Status(); }

}  // namespace foyer::reference
