#include "board/memtiming/MemoryTiming.h"

#include <algorithm>
#include <optional>

#include "core/lib/BrowserData.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

enum TimingRow : uint16_t {
  FrequencyRow,
  VoltageRow,
  TclRow,
  TrcdRow,
  TrpRow,
  TrasRow,
  TrfcRow,
  TrrdRow,
  TwtrRow,
  TfawRow,
  TrtpRow,
};

constexpr MemoryTimingTick ClearedTick = {.Ticked = 0, .Slot = UntickedSlot, .Column = 0, .Row = 0, .Value = 0};

struct RateOption {
  uint16_t Rate;
  uint8_t Option;
};

constexpr RateOption RateOptions[] = {
    {800, 1},    {1000, 2},   {1066, 3},   {1200, 4},   {1333, 5},   {1400, 6},   {1600, 7},
    {1800, 8},   {1866, 9},   {2000, 10},  {2133, 11},  {2200, 12},  {2400, 13},  {2600, 14},
    {2666, 15},  {2800, 16},  {2933, 17},  {3000, 18},  {3200, 19},  {3400, 20},  {3050, 101},
    {3100, 102}, {3150, 103}, {3250, 104}, {3300, 105}, {3350, 106}, {3450, 107}, {3500, 108},
};

/// A rate beyond the options that the memory controller runs at is reached by raising the base clock: the option's
/// rate times the clock in thousandths comes within 4 MT/s of it.
struct RaisedClock {
  uint8_t Option;
  uint16_t BaseClock;
  uint8_t FrequencyOption;
};

constexpr RaisedClock RaisedClocks[] = {
    {14, 1220, 11},  {16, 1274, 12},  {17, 1223, 13},  {18, 1250, 13},  {19, 1200, 15},
    {20, 1276, 15},  {101, 1272, 13}, {102, 1293, 13}, {103, 1313, 13}, {104, 1219, 15},
    {105, 1238, 15}, {106, 1257, 15}, {107, 1294, 15}, {108, 1313, 15},
};

/// Options the controller runs at directly; the lowest that needs a raised base clock is 15.
constexpr bool IsDirectOption(uint8_t option) { return (option >= 1 && option <= 13) || option == 15; }
constexpr uint8_t FirstRaisedClockOption = 15;

void ApplyFrequency(SetupVariable& setup, uint16_t rate, uint8_t maximumOption) {
  setup.MemoryProfile = 0;
  const uint8_t option = DramRateToSetupOption(rate);
  if (IsDirectOption(option)) {
    setup.BaseClock = 0;
    if (option <= maximumOption) setup.DramFrequency = option;
    return;
  }
  if (maximumOption < FirstRaisedClockOption) return;
  for (const RaisedClock& raised : RaisedClocks) {
    if (raised.Option != option) continue;
    setup.BaseClock = raised.BaseClock;
    setup.DramFrequency = raised.FrequencyOption;
  }
}

struct Limits {
  uint16_t Lowest;
  uint16_t Highest;
};

/// The range of a timing row's setting, for the rows that write one value as it is.
std::optional<Limits> LimitsOf(uint16_t row) {
  switch (row) {
    case TclRow: return Limits{4, 31};
    case TrcdRow:
    case TrpRow: return Limits{5, 31};
    case TrasRow:
    case TfawRow: return Limits{10, 63};
    case TrfcRow: return Limits{15, 1023};
    case TrrdRow:
    case TwtrRow: return Limits{4, 7};
    case TrtpRow: return Limits{4, 8};
    default: return std::nullopt;
  }
}

/// A value outside its setting's range takes the nearest end of it.
void ApplyTiming(SetupVariable& setup, uint16_t row, uint16_t value, uint8_t maximumOption) {
  if (row == FrequencyRow) return ApplyFrequency(setup, value, maximumOption);
  if (row == VoltageRow) {
    // In tens of millivolts; the setting is in millivolts. A value whose millivolts do not fit is left out, where
    // cutting it to 16 bits would set a voltage near zero.
    if (value <= UINT16_MAX / 10) setup.DramVoltage = static_cast<uint16_t>(value * 10);
    return;
  }
  const std::optional<Limits> limits = LimitsOf(row);
  if (!limits) return;
  value = std::clamp(value, limits->Lowest, limits->Highest);
  const auto byte = static_cast<uint8_t>(value);
  switch (row) {
    case TclRow: setup.DramTcl = byte; break;
    case TrcdRow: setup.DramTrcd = byte; break;
    case TrpRow: setup.DramTrp = byte; break;
    case TrasRow: setup.DramTras = byte; break;
    case TrfcRow: setup.DramTrfc = value; break;
    case TrrdRow: setup.DramTrrd = byte; break;
    case TwtrRow: setup.DramTwtr = byte; break;
    case TfawRow: setup.DramTfaw = byte; break;
    case TrtpRow: setup.DramTrtp = byte; break;
    default: break;
  }
}

/// The driver's entry for a tick, when it still has one with a value. A cell without one, ticked with its whole column,
/// holds no timing, and writing its value would set the lowest of the row's range.
const MemoryTimingEntry* OwnerEntry(const MemoryInfoProtocol& memory, const MemoryTimingTick& tick) {
  if (tick.Slot >= memory.SlotCount || tick.Slot >= MemorySlotLimit || tick.Column >= MemoryProfileCount ||
      tick.Row >= MemoryTimingRowCount || memory.Slots == nullptr) {
    return nullptr;
  }
  const MemorySlotEntry& slot = memory.Slots[tick.Slot];
  if (slot.Present == 0 || slot.Data == nullptr) return nullptr;
  const MemoryTimingEntry& entry = slot.Data->Timings[tick.Column * MemoryTimingRowCount + tick.Row];
  return FieldText(entry.Text).empty() ? nullptr : &entry;
}

void CopySlot(MemorySlotRecord& record, const MemorySlotData& data) {
  record.Present = 1;
  for (size_t p = 0; p < MemoryProfileCount; ++p) {
    MemoryProfileRecord& profile = record.Profiles[p];
    profile.Valid = data.ProfileValid[p];
    for (size_t t = 0; t < MemoryTimingRowCount; ++t) {
      const MemoryTimingEntry& entry = data.Timings[p * MemoryTimingRowCount + t];
      profile.Value[t] = entry.Value;
      profile.Text[t] = entry.Text;
    }
  }
  std::copy_n(data.Info, MemoryModuleInfoCount, record.Info);
}

}  // namespace

uint16_t MemoryTimingData::SlotOfEntry(uint16_t entry) const {
  return entry < PresentCount ? static_cast<uint16_t>(PresentList[entry] - 1) : UntickedSlot;
}

std::u16string_view MemoryTimingData::CellText(uint16_t slot, uint16_t column, uint16_t row) const {
  if (slot >= MemorySlotLimit || column >= MemoryProfileCount || row >= MemoryTimingRowCount) return {};
  if (Slots[slot].Present == 0) return {};
  const CHAR16* text = Slots[slot].Profiles[column].Text[row];
  return text != nullptr ? FieldText(std::span(text, std::size(MemoryTimingEntry{}.Text))) : std::u16string_view{};
}

bool MemoryTimingData::IsColumnValid(uint16_t slot, uint16_t column) const {
  return slot < MemorySlotLimit && column < MemoryProfileCount && Slots[slot].Present != 0 &&
         Slots[slot].Profiles[column].Valid != 0;
}

bool MemoryTimingData::IsUsable(uint16_t slot, uint16_t column, uint16_t row) const {
  return IsColumnValid(slot, column) && !CellText(slot, column, row).empty();
}

void MemoryTimingData::ToggleCell(uint16_t slot, uint16_t column, uint16_t row) {
  if (!IsUsable(slot, column, row)) return;
  if (std::ranges::any_of(Ticks, [slot](const MemoryTimingTick& tick) { return tick.Ticked && tick.Slot != slot; })) {
    Ticks.fill(ClearedTick);
  }
  MemoryTimingTick& tick = Ticks[row];
  const bool mine = tick.Ticked && tick.Slot == slot && tick.Column == column;
  const bool free = !tick.Ticked && tick.Column == 0;
  if (mine) {
    tick = ClearedTick;
  } else if (free) {
    tick = {.Ticked = 1, .Slot = slot, .Column = column, .Row = row, .Value = Slots[slot].Profiles[column].Value[row]};
  }
}

void MemoryTimingData::ToggleColumn(uint16_t slot, uint16_t column) {
  const auto ticked = std::ranges::count_if(Ticks, [slot, column](const MemoryTimingTick& tick) {
    return tick.Ticked && tick.Slot == slot && tick.Column == column;
  });
  if (ticked == MemoryTimingRowCount) {
    Ticks.fill(ClearedTick);
    return;
  }
  if (!IsColumnValid(slot, column)) return;
  for (uint16_t row = 0; row < MemoryTimingRowCount; ++row) {
    Ticks[row] = {
        .Ticked = 1, .Slot = slot, .Column = column, .Row = row, .Value = Slots[slot].Profiles[column].Value[row]};
  }
}

bool MemoryTimingData::AnyTicked() const {
  return std::ranges::any_of(Ticks, [](const MemoryTimingTick& tick) { return tick.Ticked != 0; });
}

void LoadMemoryTimingData(MemoryTimingData& data) {
  const auto* memory = LocateProtocol<MemoryInfoProtocol>();
  if (memory == nullptr || memory->Collect == nullptr || Failed(memory->Collect())) return;
  data.PresentCount = 0;
  data.SlotCount = memory->SlotCount;
  if (memory->Slots == nullptr) return;
  const size_t count = std::min<size_t>(memory->SlotCount, MemorySlotLimit);
  for (size_t i = 0; i < count; ++i) {
    MemorySlotRecord& record = data.Slots[i];
    record.SlotIndex = static_cast<uint8_t>(i);
    record.Present = 0;
    const MemorySlotEntry& entry = memory->Slots[i];
    if (entry.Present == 0 || entry.Data == nullptr) continue;
    data.PresentList[data.PresentCount++] = static_cast<uint16_t>(i + 1);
    std::copy_n(entry.Data->ProfileTitle, MemoryProfileCount, data.ProfileTitle);
    std::copy_n(entry.Data->TimingTitle, MemoryTimingRowCount, data.TimingTitle);
    CopySlot(record, *entry.Data);
  }
}

Result<String> BuildMemoryTimingMessage(const MemoryTimingData& data) {
  if (!data.AnyTicked()) return String();
  String message = TRY(String::Copy(u"Update the memory timing value : \n\n\n"));
  for (const MemoryTimingTick& tick : data.Ticks) {
    if (!tick.Ticked) continue;
    const CHAR16* title = tick.Row < MemoryTimingRowCount ? data.TimingTitle[tick.Row] : nullptr;
    message = TRY(Format(u"%s              >>> %s = %s\n", message.View(), title,
                         data.CellText(tick.Slot, tick.Column, tick.Row)));
  }
  return Format(u"\n%s             Press Ok key to update.\n", message.View());
}

EFI_STATUS ApplyMemoryTimings(std::span<const MemoryTimingTick, MemoryTimingRowCount> ticks) {
  const auto platform = ReadVariable<NBPlatformDataVariable>(NBPlatformDataName, SetupVariableGuid);
  const uint8_t maximumOption = platform ? platform->MaximumFrequencyOption : 0;
  SetupVariable setup{};
  TRY(GetBrowserData(MutableBytesOf(setup), &SetupVariableGuid, SetupVariableName));
  const auto* memory = TRY(RequireProtocol<MemoryInfoProtocol>());
  for (uint16_t row = 0; row < MemoryTimingRowCount; ++row) {
    const MemoryTimingTick& tick = ticks[row];
    if (!tick.Ticked) continue;
    const MemoryTimingEntry* entry = OwnerEntry(*memory, tick);
    if (entry != nullptr) ApplyTiming(setup, row, entry->Value, maximumOption);
  }
  return SetBrowserData(BytesOf(setup), &SetupVariableGuid, SetupVariableName);
}

uint8_t DramRateToSetupOption(uint16_t rate) {
  for (const RateOption& known : RateOptions) {
    if (known.Rate == rate) return known.Option;
  }
  return 0;
}

bool MemoryTimingEditorHook() {
  if (auto* memory = LocateProtocol<MemoryInfoProtocol>()) memory->RunEditor = RunMemoryTimingEditor;
  return false;
}

}  // namespace foyer
