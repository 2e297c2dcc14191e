// Board slot numbers: the numbers under which the board's PCI data lists its connectors and add-on controllers.
#pragma once

#include "core/lib/Result.h"

namespace foyer {

/// The firmware file that holds the board's PCI data, in a freeform section of this subtype.
inline constexpr EFI_GUID BoardPciDataFileGuid = "7B9A0A12-42F8-4D4C-82B6-32F0CA1953F4"_guid;
inline constexpr EFI_GUID BoardPciDataSectionGuid = "9BEC7109-6D7A-413A-8E4B-019CED0503E1"_guid;

/// One record of the "$PCIDATA" table. The table starts at the signature, which fills the start of its first record,
/// and is a run of these. The bridge is the one under which the slot's devices sit.
struct [[gnu::packed]] BoardPciRecord {
  static constexpr char Signature[] = "$PCIDATA";

  uint8_t Reserved0[40];
  /// 0 for a record that describes no slot.
  uint8_t Slot;
  uint8_t BridgeBus;
  uint8_t BridgeDevice;
  uint8_t BridgeFunction;
  uint8_t Reserved1[301];
};
static_assert(sizeof(BoardPciRecord) == 345);
static_assert(offsetof(BoardPciRecord, Slot) == 40);

/// The PCI bus behind board slot `slot`; slot 0 is bus 0. EFI_NOT_FOUND when the board's data has no such slot, or its
/// bridge has no bus behind it; the error of reading the data, or EFI_INVALID_PARAMETER when it is empty.
Result<uint8_t> FindSlotBusNumber(uint8_t slot);

/// For tests: forgets the table, which is otherwise read once per boot.
void ForgetBoardPciData();

}  // namespace foyer
