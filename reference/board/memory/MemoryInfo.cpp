#include "reference/board/memory/MemoryInfo.h"

#include <array>

#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/MemoryInfo.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

using TimingColumn = std::array<uint16_t, MemoryTimingRowCount>;

/// A profile that the module does not report.
constexpr TimingColumn NoProfile = {};
/// The rows: data rate in MT/s, voltage in tens of millivolts, then tCL, tRCD, tRP, tRAS, tRFC, tRRD, tWTR, tFAW and
/// tRTP in clocks.
constexpr uint16_t VoltageRow = 1;
/// The running values come from the memory controller, which does not report the last two.
constexpr uint16_t RowsReportedWhileRunning = 9;

constexpr const CHAR16* ProfileTitles[MemoryProfileCount] = {u"JEDEC 2133", u"JEDEC 2400", u"XMP 1", u"XMP 2",
                                                             u"Current"};
constexpr const CHAR16* TimingTitles[MemoryTimingRowCount] = {u"Speed", u"Volt", u"tCL",  u"tRCD", u"tRP", u"tRAS",
                                                              u"tRFC",  u"tRRD", u"tWTR", u"tFAW", u"tRTP"};

struct Module {
  size_t Slot;
  std::array<const CHAR16*, MemoryModuleInfoCount> Info;
  std::array<TimingColumn, MemoryProfileCount> Profiles;
};

/// Slots A1 and B1 are empty. A2 holds a 16 GB module with two overclocking profiles, B2 an 8 GB one without.
const Module Modules[] = {
    {1,
     {u"DDR4 SDRAM", u"16384 MB", u"Dual rank, x8", u"25600 MB/s", u"FY4-3200C16-16G", u"1A2B3C4D", u"Week 32, 2024",
      u"XMP 2.0"},
     {{{2133, 120, 15, 15, 15, 36, 374, 6, 4, 23, 8},
       {2400, 120, 17, 17, 17, 39, 421, 6, 4, 26, 8},
       {3200, 135, 16, 18, 18, 38, 560, 6, 4, 34, 8},
       {3000, 135, 15, 17, 17, 36, 525, 6, 4, 32, 8},
       {2133, 120, 15, 15, 15, 36, 374, 6, 4, 23, 8}}}},
    {3,
     {u"DDR4 SDRAM", u"8192 MB", u"Single rank, x8", u"21333 MB/s", u"FY4-2666S-8G", u"5E6F7081", u"Week 11, 2023",
      u"None"},
     {{{2133, 120, 15, 15, 15, 36, 278, 4, 4, 16, 8},
       {2400, 120, 17, 17, 17, 39, 313, 4, 4, 21, 8},
       NoProfile,
       NoProfile,
       {2400, 120, 17, 17, 17, 39, 330, 4, 4, 21, 8}}}},
};
constexpr size_t SlotCount = 4;
constexpr uint8_t Current = 4;

/// The highest frequency option of the chipset: DDR4-3400.
constexpr uint8_t HighestFrequencyOption = 20;

constinit std::array<MemorySlotData, std::size(Modules)> gSlotData = {};
constinit std::array<MemorySlotEntry, SlotCount> gSlots = {};

void WriteCell(MemoryTimingEntry& entry, uint16_t row, uint16_t value) {
  entry.Value = value;
  if (row == VoltageRow) {
    UnicodeSPrint(entry.Text, u"%d.%02d V", value / 100, value % 100);
  } else {
    UnicodeSPrint(entry.Text, u"%d", value);
  }
}

void Describe(MemorySlotData& data, const Module& module) {
  data = {};
  for (size_t p = 0; p < MemoryProfileCount; ++p) {
    const TimingColumn& column = module.Profiles[p];
    data.ProfileValid[p] = column != NoProfile ? 1 : 0;
    data.ProfileTitle[p] = ProfileTitles[p];
    if (column == NoProfile) continue;
    const uint16_t rows = p == Current ? RowsReportedWhileRunning : MemoryTimingRowCount;
    for (uint16_t t = 0; t < rows; ++t) WriteCell(data.Timings[p * MemoryTimingRowCount + t], t, column[t]);
  }
  for (size_t t = 0; t < MemoryTimingRowCount; ++t) data.TimingTitle[t] = TimingTitles[t];
  for (size_t i = 0; i < MemoryModuleInfoCount; ++i) data.Info[i] = module.Info[i];
}

EFI_STATUS Collect() {
  gSlots = {};
  for (size_t i = 0; i < std::size(Modules); ++i) {
    Describe(gSlotData[i], Modules[i]);
    gSlots[Modules[i].Slot] = {.Reserved = 0, .Present = 1, .Data = &gSlotData[i]};
  }
  return EFI_SUCCESS;
}

constinit MemoryInfoProtocol gMemoryInfo = {
    .Collect = Collect, .SlotCount = SlotCount, .Slots = gSlots.data(), .Reserved = nullptr, .RunEditor = nullptr};

/// The setup item's callback. Until the setup utility has handed over its editor, there is nothing to show.
EFI_STATUS OpenTimingEditor() {
  if (gMemoryInfo.RunEditor == nullptr) return EFI_NOT_READY;
  return gMemoryInfo.RunEditor();
}

}  // namespace

EFI_STATUS StartMemoryInfo() {
  const NBPlatformDataVariable platform = {.Reserved = {}, .MaximumFrequencyOption = HighestFrequencyOption};
  TRY(WriteVariable(NBPlatformDataName, SetupVariableGuid, VolatileBoot, BytesOf(platform)));
  TRY(Collect());
  TRY(InstallProtocol(gMemoryInfo));
  return OnQuestion(BoardQuestion::MemoryTimings, OpenTimingEditor);
}

}  // namespace foyer::reference
