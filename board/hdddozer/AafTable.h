// The board's "AAFT" ACPI table, through which the operating system learns which SATA ports the power switch feeds.
#pragma once

#include "core/lib/Memory.h"
#include "core/lib/Result.h"
#include "platform/protocols/HddDozer.h"

namespace foyer {

inline constexpr uint32_t AafTableSignature = 0x54464141;  // "AAFT"

/// The table's record that describes the power switch.
struct [[gnu::packed]] AafTableRecord {
  static constexpr uint8_t SwitchType = 20;
  static constexpr uint8_t GpioStateCount = 2;

  uint8_t Type;
  uint32_t Length;
  /// 0, or the buffer's valid mark while the detected ports are published.
  uint8_t State;
  CHAR8 SwitchName[16];
  CHAR8 HighState[32];
  CHAR8 LowState[32];
  uint8_t StateCount;
  HddDozerData Ports;
};
static_assert(sizeof(AafTableRecord) == 229 && offsetof(AafTableRecord, State) == 5 &&
              offsetof(AafTableRecord, SwitchName) == 6 && offsetof(AafTableRecord, HighState) == 22 &&
              offsetof(AafTableRecord, LowState) == 54 && offsetof(AafTableRecord, StateCount) == 86 &&
              offsetof(AafTableRecord, Ports) == 87);

/// The offset of the switch's record in a whole table, walking the records that follow the header. EFI_NOT_FOUND
/// when the table has none, or when a record's length would leave the table or make no progress before it is reached;
/// a switch record too short to hold its fields counts as none.
Result<size_t> FindAafSwitchRecord(ByteSpan table);

/// Fills the switch record at `record` (of at least its size): its type and length, its name and states, and, when
/// `shared` is given and `publish` is set, the detected ports with the shared buffer's valid mark.
void FillHddDozerAcpiRecord(MutableByteSpan record, const HddDozerBuffer* shared, bool publish);

}  // namespace foyer
