#include "board/hdddozer/SlotBus.h"

#include <algorithm>

#include "core/lib/ByteReader.h"
#include "core/lib/FirmwareFile.h"
#include "platform/Hardware.h"

namespace foyer {
namespace {

/// The section stays for the life of the driver. The table runs from the signature to its end.
constinit Buffer gBoardPciSection;
constinit size_t gBoardPciTable = 0;

constexpr uint16_t SecondaryBusRegister = 0x19;
constexpr uint8_t PciDevices = 32;
constexpr uint8_t PciFunctions = 8;

Result<ByteSpan> LoadBoardPciTable() {
  if (gBoardPciSection.empty()) {
    Buffer section = TRY(ReadFreeformSection(BoardPciDataFileGuid, BoardPciDataSectionGuid));
    if (section.empty()) return EFI_INVALID_PARAMETER;
    const std::string_view signature = BoardPciRecord::Signature;
    const auto found = std::ranges::search(section.Span(), signature, {}, {}, [](char c) { return uint8_t(c); });
    if (found.empty()) return EFI_NOT_FOUND;
    gBoardPciTable = static_cast<size_t>(found.begin() - section.Span().begin());
    gBoardPciSection = std::move(section);
  }
  return gBoardPciSection.Span().subspan(gBoardPciTable);
}

}  // namespace

Result<uint8_t> FindSlotBusNumber(uint8_t slot) {
  if (slot == 0) return uint8_t{0};
  // Only whole records count: a table cut short ends at its last complete one.
  ByteReader table(TRY(LoadBoardPciTable()));
  while (const auto record = table.Read<BoardPciRecord>()) {
    // A device or function number past the bus's own would name the registers of another function.
    if (record->Slot != slot || record->BridgeDevice >= PciDevices || record->BridgeFunction >= PciFunctions) continue;
    const hardware::PciFunction bridge{record->BridgeBus, record->BridgeDevice, record->BridgeFunction};
    const auto bus = bridge.Read<uint8_t>(SecondaryBusRegister);
    // An absent bridge reads all ones; one that was never given a bus reads 0.
    if (bus != 0 && bus != 0xFF) return bus;
  }
  return EFI_NOT_FOUND;
}

void ForgetBoardPciData() {
  gBoardPciSection = Buffer();
  gBoardPciTable = 0;
}

}  // namespace foyer
