// The memory-timing editor's data: its copy of the memory driver's tables, the ticks the user leaves in them, and how
// ticked values become `Setup` fields in the browser's uncommitted copy.
#pragma once

#include <array>
#include <span>

#include "core/lib/String.h"
#include "platform/protocols/MemoryInfo.h"

namespace foyer {

/// The editor keeps room for this many slots; the memory driver's further slots are left out.
inline constexpr size_t MemorySlotLimit = 10;
/// A tick record that belongs to no slot.
inline constexpr uint16_t UntickedSlot = 0x00FF;

struct MemoryProfileRecord {
  uint16_t Value[MemoryTimingRowCount];
  /// Into the memory driver's entries; an empty text is a cell without a value.
  const CHAR16* Text[MemoryTimingRowCount];
  uint8_t Valid;
};

struct MemorySlotRecord {
  uint8_t SlotIndex;
  uint8_t Present;
  MemoryProfileRecord Profiles[MemoryProfileCount];
  const CHAR16* Info[MemoryModuleInfoCount];
};

/// Record k holds the tick of timing row k.
struct MemoryTimingTick {
  uint8_t Ticked;
  uint16_t Slot;
  uint16_t Column;
  uint16_t Row;
  uint16_t Value;
};
using MemoryTimingTicks = std::array<MemoryTimingTick, MemoryTimingRowCount>;

/// Starts zero-filled, as does the editor that holds it.
struct MemoryTimingData {
  std::array<MemorySlotRecord, MemorySlotLimit> Slots;
  /// Slot numbers plus 1, in slot order.
  std::array<uint16_t, MemorySlotLimit> PresentList;
  uint16_t PresentCount;
  uint16_t SlotCount;
  /// Shared by all slots: those of the last present slot.
  const CHAR16* ProfileTitle[MemoryProfileCount];
  const CHAR16* TimingTitle[MemoryTimingRowCount];
  MemoryTimingTicks Ticks;

  /// The slot number of an entry of the present list, or `UntickedSlot` for one that is not there.
  uint16_t SlotOfEntry(uint16_t entry) const;
  /// Empty for a cell outside the table, of an absent slot, or without a value.
  std::u16string_view CellText(uint16_t slot, uint16_t column, uint16_t row) const;
  bool IsColumnValid(uint16_t slot, uint16_t column) const;
  /// A cell of a valid column that has a value; only those can be ticked.
  bool IsUsable(uint16_t slot, uint16_t column, uint16_t row) const;

  /// Ticks the cell or takes its tick away. Ticks of another slot go first; a row ticked in another column stays.
  void ToggleCell(uint16_t slot, uint16_t column, uint16_t row);
  /// Ticks the whole column, or clears every tick when all of it was ticked already.
  void ToggleColumn(uint16_t slot, uint16_t column);
  bool AnyTicked() const;
};

/// Fills `data` from the memory driver; without the driver, or when it cannot collect, no slot is present.
void LoadMemoryTimingData(MemoryTimingData& data);

/// The confirmation's text, listing each ticked row's title and value. Null when nothing is ticked.
Result<String> BuildMemoryTimingMessage(const MemoryTimingData& data);

/// Writes the ticked values, taken again from the memory driver, into the browser's uncommitted `Setup`. Call it from
/// inside a form callback. Cells without a value and values that do not fit their setting are left out.
EFI_STATUS ApplyMemoryTimings(std::span<const MemoryTimingTick, MemoryTimingRowCount> ticks);

/// The frequency option of a data rate in MT/s; 0 for a rate that has none.
uint8_t DramRateToSetupOption(uint16_t rate);

/// Member of the post-screen-ready hook: hands the editor to the memory driver. Never asks for the picture back.
bool MemoryTimingEditorHook();

/// Runs the editor over the setup page; the memory driver calls it from a question's callback.
EFI_STATUS RunMemoryTimingEditor();

}  // namespace foyer
