// The memory driver's description of its modules and their timing profiles, from which the board's timing editor
// takes its values; the driver also decides when that editor is shown.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr size_t MemoryProfileCount = 5;
inline constexpr size_t MemoryTimingRowCount = 11;
inline constexpr size_t MemoryModuleInfoCount = 8;

/// One cell of a slot's table. An empty text marks a cell without a value.
struct [[gnu::packed]] MemoryTimingEntry {
  uint16_t Value;
  CHAR16 Text[17];
};
static_assert(sizeof(MemoryTimingEntry) == 36 && offsetof(MemoryTimingEntry, Text) == 2);

/// What the driver knows of the module in one slot.
struct MemorySlotData {
  /// Profile-major: the entry of profile p and timing row t is `Timings[p * MemoryTimingRowCount + t]`.
  MemoryTimingEntry Timings[MemoryProfileCount * MemoryTimingRowCount];
  /// Non-zero where the profile column holds values.
  uint8_t ProfileValid[MemoryProfileCount];
  const CHAR16* ProfileTitle[MemoryProfileCount];
  const CHAR16* TimingTitle[MemoryTimingRowCount];
  /// Texts about the module; 1 is its size, 3 its highest bandwidth and 7 its SPD extension.
  const CHAR16* Info[MemoryModuleInfoCount];
};
static_assert(offsetof(MemorySlotData, ProfileValid) == 1980 && offsetof(MemorySlotData, ProfileTitle) == 1992 &&
              offsetof(MemorySlotData, TimingTitle) == 2032 && offsetof(MemorySlotData, Info) == 2120 &&
              sizeof(MemorySlotData) == 2184);

struct MemorySlotEntry {
  uint64_t Reserved;
  /// Non-zero when a module sits in the slot.
  uint64_t Present;
  const MemorySlotData* Data;
};
static_assert(sizeof(MemorySlotEntry) == 24 && offsetof(MemorySlotEntry, Data) == 16);

struct MemoryInfoProtocol {
  static constexpr EFI_GUID Guid = "C53ECA73-C1D7-43B5-9717-A435B203A86B"_guid;

  /// Brings `Slots` up to date; called before they are read.
  EFI_STATUS (*Collect)();
  uint8_t SlotCount;
  /// Entry i describes slot i.
  const MemorySlotEntry* Slots;
  void* Reserved;
  /// Filled in by the setup utility at power-on; the memory driver calls it while setup runs, from a question's
  /// callback.
  EFI_STATUS (*RunEditor)();
};
static_assert(offsetof(MemoryInfoProtocol, SlotCount) == 8 && offsetof(MemoryInfoProtocol, Slots) == 16 &&
              offsetof(MemoryInfoProtocol, RunEditor) == 32);

/// Under `SetupVariableGuid`: the chipset's limits on memory settings.
inline constexpr CHAR16 NBPlatformDataName[] = u"NBPlatformData";
struct [[gnu::packed]] NBPlatformDataVariable {
  uint8_t Reserved[3];
  /// The highest memory frequency option that the platform accepts.
  uint8_t MaximumFrequencyOption;
};
static_assert(sizeof(NBPlatformDataVariable) == 4 && offsetof(NBPlatformDataVariable, MaximumFrequencyOption) == 3);
