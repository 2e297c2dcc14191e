// The memory-timing editor: the modules' profiles, ticked with the keyboard or the mouse and applied to `Setup`.
#include <array>
#include <gmock/gmock.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/memtiming/MemoryTiming.h"
#include "board/memtiming/MemoryTimingEditor.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

/// The setup item that opens the editor has the editor's title, so the editor is known by a label of its own.
constexpr std::u16string_view EditorTitle = u"Memory Slot Selection";

/// Column 0 of one module in slot A1 holds these values, shown as their numbers; a missing value is an empty cell.
using Column = std::array<std::optional<uint16_t>, MemoryTimingRowCount>;

struct OneModule {
  MemorySlotData Data{};
  std::array<MemorySlotEntry, 2> Slots{};
  std::u16string Texts[MemoryTimingRowCount];

  explicit OneModule(const Column& column) {
    static constexpr const CHAR16* Rows[] = {u"Speed", u"Volt", u"tCL",  u"tRCD", u"tRP", u"tRAS",
                                             u"tRFC",  u"tRRD", u"tWTR", u"tFAW", u"tRTP"};
    Data.ProfileValid[0] = 1;
    Data.ProfileTitle[0] = u"Test";
    for (size_t row = 0; row < MemoryTimingRowCount; ++row) {
      Data.TimingTitle[row] = Rows[row];
      if (!column[row]) continue;
      MemoryTimingEntry& entry = Data.Timings[row];
      entry.Value = *column[row];
      const std::string digits = std::to_string(*column[row]);
      std::copy(digits.begin(), digits.end(), entry.Text);
    }
    Slots[0] = {.Reserved = 0, .Present = 1, .Data = &Data};
  }
};

/// Puts the module in place of the board's, with the chipset's highest frequency option.
void Install(Machine& pc, OneModule& module, uint8_t maximumOption) {
  pc.BeforeEntry([&module, maximumOption] {
    auto* memory = LocateProtocol<MemoryInfoProtocol>();
    memory->Slots = module.Slots.data();
    memory->SlotCount = static_cast<uint8_t>(module.Slots.size());
    memory->Collect = [] { return EFI_SUCCESS; };
    const NBPlatformDataVariable platform = {.Reserved = {}, .MaximumFrequencyOption = maximumOption};
    ASSERT_FALSE(Failed(WriteVariable(NBPlatformDataName, SetupVariableGuid, VolatileBoot, BytesOf(platform))));
  });
}

Machine& OpenEditor(Machine& pc) {
  pc.EnterSetup().Open(u"Tuning").Open(u"DRAM Tuning").Open(u"DRAM Trimmer");
  EXPECT_TRUE(pc.Shows(EditorTitle));
  return pc;
}

/// From the first cell: the column's title ticks the whole column, then Tab twice reaches Ok.
Machine& TickFirstColumnAndApply(Machine& pc) {
  return pc.Press({Key::Up, Key::Enter, Key::Tab, Key::Tab, Key::Enter}).Answer(u"Ok");
}

/// A `Setup` whose memory fields all differ from anything the cases write.
SetupVariable Marked(SetupVariable setup) {
  setup.DramFrequency = 9;
  setup.BaseClock = 1000;
  setup.MemoryProfile = 3;
  setup.DramVoltage = 1500;
  setup.DramTcl = setup.DramTrcd = setup.DramTrp = 20;
  setup.DramTras = 50;
  setup.DramTrfc = 700;
  setup.DramTrrd = setup.DramTwtr = 5;
  setup.DramTfaw = 40;
  setup.DramTrtp = 6;
  return setup;
}

struct MemoryFields {
  uint8_t Frequency, Profile, Tcl, Trcd, Trp, Tras, Trrd, Twtr, Tfaw, Trtp;
  uint16_t BaseClock, Voltage, Trfc;
  bool operator==(const MemoryFields&) const = default;
};

MemoryFields FieldsOf(const SetupVariable& setup) {
  return {setup.DramFrequency, setup.MemoryProfile, setup.DramTcl,  setup.DramTrcd, setup.DramTrp,
          setup.DramTras,      setup.DramTrrd,      setup.DramTwtr, setup.DramTfaw, setup.DramTrtp,
          setup.BaseClock,     setup.DramVoltage,   setup.DramTrfc};
}

std::ostream& operator<<(std::ostream& out, const MemoryFields& f) {
  return out << "frequency " << +f.Frequency << " profile " << +f.Profile << " base clock " << f.BaseClock
             << " voltage " << f.Voltage << " tCL " << +f.Tcl << " tRCD " << +f.Trcd << " tRP " << +f.Trp << " tRAS "
             << +f.Tras << " tRFC " << f.Trfc << " tRRD " << +f.Trrd << " tWTR " << +f.Twtr << " tFAW " << +f.Tfaw
             << " tRTP " << +f.Trtp;
}

/// Slots 0 and 2 hold modules whose columns 0 and 1 have a value in every row but the last.
MemoryTimingData TwoModules() {
  MemoryTimingData data{};
  for (const uint8_t slot : {0, 2}) {
    MemorySlotRecord& record = data.Slots[slot];
    record.SlotIndex = slot;
    record.Present = 1;
    for (const size_t column : {0, 1}) {
      record.Profiles[column].Valid = 1;
      for (size_t row = 0; row + 1 < MemoryTimingRowCount; ++row) {
        record.Profiles[column].Text[row] = u"7";
        record.Profiles[column].Value[row] = static_cast<uint16_t>(10 * column + row);
      }
    }
  }
  return data;
}

std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> Ticked(const MemoryTimingData& data) {
  std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> ticked;
  for (const MemoryTimingTick& tick : data.Ticks) {
    if (tick.Ticked) ticked.emplace_back(tick.Slot, tick.Column, tick.Row);
  }
  return ticked;
}

TEST(MemoryTiming, OneValuePerRowAndAllTicksFromOneSlot) {
  using testing::ElementsAre;
  using Tick = std::tuple<uint16_t, uint16_t, uint16_t>;
  MemoryTimingData data = TwoModules();
  data.ToggleCell(0, 0, 1);
  data.ToggleCell(0, 1, 1);
  data.ToggleCell(0, 1, 2);
  EXPECT_THAT(Ticked(data), ElementsAre(Tick{0, 0, 1}, Tick{0, 1, 2})) << "row 1 stays in its first column";
  data.ToggleCell(0, 1, 10);
  data.ToggleCell(0, 3, 3);
  EXPECT_THAT(Ticked(data), ElementsAre(Tick{0, 0, 1}, Tick{0, 1, 2})) << "cells without a value cannot be ticked";
  data.ToggleCell(2, 0, 4);
  EXPECT_THAT(Ticked(data), ElementsAre(Tick{2, 0, 4})) << "a tick in another slot clears the others";
  EXPECT_EQ(data.Ticks[4].Value, 4);
  data.ToggleCell(2, 0, 4);
  EXPECT_THAT(Ticked(data), testing::IsEmpty());
  EXPECT_EQ(data.Ticks[4].Slot, UntickedSlot);

  data.ToggleColumn(2, 1);
  EXPECT_EQ(Ticked(data).size(), MemoryTimingRowCount) << "the whole column, its empty cell too";
  EXPECT_EQ(data.Ticks[3].Value, 13);
  data.ToggleColumn(2, 1);
  EXPECT_THAT(Ticked(data), testing::IsEmpty());
  data.ToggleColumn(2, 4);
  EXPECT_THAT(Ticked(data), testing::IsEmpty()) << "a column without values";
}

TEST(MemoryTiming, SlotsAreNamedByChannelUpToEightAndByNumberBeyond) {
  Machine pc;
  pc.EnterSetup();
  const std::pair<uint16_t, std::u16string_view> cases[] = {
      {0, u"Slot  A1"}, {3, u"Slot  B2"}, {7, u"Slot  D2"}, {8, u"Slot 8"}, {9, u"Slot 9"}};
  for (const auto& [slot, name] : cases) {
    pc.Run([&] { EXPECT_EQ(MemoryTimingEditor::SlotName(slot).View(), name); });
  }
}

TEST(MemoryTiming, TickedValuesBecomeSetupFieldsOnlyOnSave) {
  constexpr std::nullopt_t Empty = std::nullopt;
  // The marked values are frequency 9, base clock 1000, profile 3, 1500 mV, 20 20 20 50 700 5 5 40 6.
  const struct Case {
    const char* What;
    uint8_t MaximumOption;
    Column Values;
    MemoryFields Expected;
  } cases[] = {
      {"a raised base clock for a rate above the controller's, every timing as it is",
       20,
       {2933, 135, 16, 18, 19, 38, 560, 6, 4, 34, 8},
       {13, 0, 16, 18, 19, 38, 6, 4, 34, 8, 1223, 1350, 560}},
      {"a raised rate that the chipset does not allow, and the lowest value of each range",
       14,
       {2933, 0, 4, 5, 5, 10, 15, 4, 4, 10, 4},
       {9, 0, 4, 5, 5, 10, 4, 4, 10, 4, 1000, 0, 15}},
      {"a direct rate above the allowed option keeps the frequency; the highest value of each range",
       10,
       {2133, 6553, 31, 31, 31, 63, 1023, 7, 7, 63, 8},
       {9, 0, 31, 31, 31, 63, 7, 7, 63, 8, 0, 65530, 1023}},
      {"an unknown rate, a voltage too high to store, and values outside their ranges, which take the nearest end",
       20,
       {1700, 6554, 2, 40, 4, 64, 1500, 3, 8, 9, 9},
       {9, 0, 4, 31, 5, 63, 4, 7, 10, 8, 1000, 1500, 1023}},
      {"cells without a value are left out, even with the whole column ticked",
       20,
       {2400, Empty, Empty, 17, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
       {13, 0, 20, 17, 20, 50, 5, 5, 40, 6, 0, 1500, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    OneModule module(c.Values);
    Machine pc;
    pc.PowerOn();
    const SetupVariable before = Marked(pc.StoredSetup());
    pc.Nvram.Set(u"Setup", SetupVariableGuid, Bytes(BytesOf(before).begin(), BytesOf(before).end()));
    Install(pc, module, c.MaximumOption);
    pc.PowerOn();
    TickFirstColumnAndApply(OpenEditor(pc));
    EXPECT_FALSE(pc.Shows(EditorTitle));
    EXPECT_EQ(FieldsOf(pc.StoredSetup()), FieldsOf(before)) << "nothing is stored before the user saves";
    pc.Press(Key::F10).Answer(u"Yes");
    const SetupVariable after = pc.StoredSetup();
    EXPECT_EQ(FieldsOf(after), c.Expected);
  }
}

TEST(MemoryTiming, DiscardedTicksNeverReachNvram) {
  Machine pc;
  pc.PowerOn();
  const uint8_t frequency = pc.StoredSetup().DramFrequency;
  // The board's module in A2, its first profile: 2133 MT/s.
  TickFirstColumnAndApply(OpenEditor(pc));
  pc.Open(u"Boot").Press(Key::Esc).Answer(u"Yes");
  EXPECT_EQ(pc.StoredSetup().DramFrequency, frequency);
}

TEST(MemoryTiming, TheMouseTicksACellAndOkAppliesIt) {
  Machine pc;
  OpenEditor(pc);
  // The note is cut to its line, and shown whole while the pointer rests on it.
  constexpr std::u16string_view Confirm = u"Click OK to confirm and apply your new settings.";
  const auto note = FindText(u"Fine tune the DRAM");
  ASSERT_TRUE(note.has_value());
  EXPECT_FALSE(pc.Shows(u"Fine tune the DRAM settings by leaving marks in checkboxes."));
  pc.MoveMouse(note->Area.Origin() + Point{4, 4});
  EXPECT_TRUE(pc.Shows(Confirm));
  pc.MoveMouse({20, 20});
  EXPECT_FALSE(pc.Shows(Confirm));

  pc.Click(u"3200").Click(u"Ok");
  EXPECT_TRUE(pc.Shows(u">>> Speed = 3200"));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  // Beyond the controller's own rates: 2666 MT/s on a base clock of 120 MHz.
  const MemoryFields stored = FieldsOf(pc.StoredSetup());
  EXPECT_EQ(stored.Frequency, 15);
  EXPECT_EQ(stored.BaseClock, 1200);
}

TEST(MemoryTiming, CancelKeepsTheEditorAndItsTicksAndOkWithoutTicksJustCloses) {
  Machine pc;
  OpenEditor(pc).Press({Key::Enter, Key::Tab, Key::Enter});
  EXPECT_TRUE(pc.Shows(u"Press Ok key to update."));
  pc.Answer(u"Cancel");
  EXPECT_TRUE(pc.Shows(EditorTitle));
  // The tick is still there: Enter takes it away, and Ok now closes at once.
  pc.Press({Key::Tab, Key::Tab, Key::Tab, Key::Enter, Key::Tab, Key::Enter});
  EXPECT_FALSE(pc.Shows(EditorTitle));
  EXPECT_FALSE(pc.Shows(u"Press Ok key to update."));
  EXPECT_NE(pc.PageTitle().find(u"DRAM Tuning"), std::u16string::npos) << "the page beneath is back";
}

TEST(MemoryTiming, TheListChoosesTheSlotAndArrowsSkipProfilesItLacks) {
  Machine pc;
  OpenEditor(pc);
  EXPECT_TRUE(pc.Shows(u"Slot  A2") && pc.Shows(u"16384 MB"));
  // Plus opens the list on the next slot, whose values show at once; Esc goes back to the chosen one.
  pc.Press(u'+');
  EXPECT_TRUE(pc.Shows(u"8192 MB"));
  pc.Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(u"16384 MB") && pc.Shows(EditorTitle));
  pc.Press({u'+', Key::Enter});
  EXPECT_TRUE(pc.Shows(u"Slot  B2") && pc.Shows(u"8192 MB"));

  // B2 has no overclocking profiles: from its second column, Right goes on to the running values, and no further.
  pc.Press({Key::Right, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Right, Key::Right});
  pc.Press({Key::Enter, Key::Tab, Key::Enter});
  EXPECT_TRUE(pc.Shows(u">>> tRFC = 330"));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(FieldsOf(pc.StoredSetup()).Trfc, 330);
}

TEST(MemoryTiming, AClickOnTheSlotButtonOpensTheList) {
  Machine pc;
  OpenEditor(pc).Click(u"Slot  A2").Press({Key::Down, Key::Enter});
  EXPECT_TRUE(pc.Shows(u"Slot  B2") && pc.Shows(u"8192 MB"));
}

TEST(MemoryTiming, EscClosesTheOpenListFirstAndASecondRunShowsItsValuesAgain) {
  Machine pc;
  OpenEditor(pc).Press(u'+').Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(EditorTitle));
  pc.Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(EditorTitle));
  EXPECT_NE(pc.PageTitle().find(u"DRAM Tuning"), std::u16string::npos) << "the page beneath is back";
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(EditorTitle) && pc.Shows(u"16384 MB") && pc.Shows(u"3200"));
  pc.Press(Key::Esc);
  EXPECT_EQ(pc.FocusedRow(), u"DRAM Trimmer");
}

int Brightness(uint32_t pixel) {
  return static_cast<int>(std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}));
}

TEST(MemoryTiming, TheFocusedCellShowsItsValueOnTheHighlight) {
  Machine pc;
  OpenEditor(pc);
  // The highlight is the only light blue on the screen; its value is written on it in black.
  const auto isFace = [](uint32_t pixel) {
    const uint32_t red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    return blue >= 0xFA && green >= 0xDF && red >= 0x63 && red <= 0xDE;
  };
  const std::vector<uint32_t> shown = pc.Display.Capture();
  Rect face;
  int dark = 0;
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) {
      if (isFace(shown[y * 1024 + x])) face = face.Empty() ? Rect{x, y, 1, 1} : face.Union({x, y, 1, 1});
    }
  }
  ASSERT_FALSE(face.Empty());
  for (int y = face.Y; y < face.Bottom(); ++y) {
    for (int x = face.X; x < face.Right(); ++x) dark += Brightness(shown[y * 1024 + x]) < 0x60 ? 1 : 0;
  }
  EXPECT_GT(dark, 20) << "the value on the highlight";
}

TEST(MemoryTiming, WithoutAnyModuleTheEditorShowsTheSlotsEmptyAndCloses) {
  std::array<MemorySlotEntry, 4> empty{};
  Machine pc;
  pc.BeforeEntry([&empty] {
    auto* memory = LocateProtocol<MemoryInfoProtocol>();
    memory->Slots = empty.data();
    memory->Collect = [] { return EFI_SUCCESS; };
  });
  OpenEditor(pc);
  EXPECT_TRUE(pc.Shows(u"No Module"));
  EXPECT_FALSE(pc.Shows(u"Speed"));
  pc.Press({u'+', Key::Down, Key::Enter, Key::Up, Key::Enter, Key::Right, Key::Enter, u'-', Key::Tab});
  EXPECT_TRUE(pc.Shows(EditorTitle) && pc.Shows(u"No Module"));
  pc.Press(Key::Enter);
  EXPECT_FALSE(pc.Shows(EditorTitle));
  EXPECT_EQ(pc.FocusedRow(), u"DRAM Trimmer");
}

TEST(MemoryTiming, ADriverWithMoreSlotsThanTheEditorHoldsListsItsFirstTen) {
  OneModule module({2133, 120, 15});
  std::array<MemorySlotEntry, 12> slots{};
  slots.fill(module.Slots[0]);
  Machine pc;
  pc.BeforeEntry([&slots] {
    auto* memory = LocateProtocol<MemoryInfoProtocol>();
    memory->Slots = slots.data();
    memory->SlotCount = static_cast<uint8_t>(slots.size());
    memory->Collect = [] { return EFI_SUCCESS; };
  });
  OpenEditor(pc).Press(u'+');
  EXPECT_TRUE(pc.Shows(u"Slot  D2") && pc.Shows(u"Slot 9"));
  EXPECT_FALSE(pc.Shows(u"Slot 10") || pc.Shows(u"Slot 11"));
  pc.Press({Key::Esc, Key::Esc});
  EXPECT_FALSE(pc.Shows(EditorTitle));
}

TEST(MemoryTiming, AFailedAllocationOnTheWayInLeavesThePageAsItWas) {
  Machine pc;
  OpenEditor(pc).Press(Key::Esc);
  for (const size_t nth : {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377}) {
    SCOPED_TRACE(nth);
    const size_t mark = pc.Pool.Allocations();
    pc.Pool.Failure.At(nth);
    pc.Press(Key::Enter);
    pc.Pool.Failure.Never();
    if (pc.Shows(EditorTitle)) pc.Press(Key::Esc);
    EXPECT_FALSE(pc.Shows(EditorTitle));
    EXPECT_EQ(pc.FocusedRow(), u"DRAM Trimmer");
    // The page may have made its caches anew; the editor keeps nothing.
    EXPECT_THAT(pc.Pool.LeaksSince(mark, SIZE_MAX), testing::Not(testing::HasSubstr("board/memtiming/")));
  }
}

TEST(MemoryTiming, AtRestItSendsNothingAndAKeySendsOnlyTheEditor) {
  Machine pc;
  OpenEditor(pc);
  // At 1024x768 the window with its shadow; the page's clock below it goes on.
  constexpr Rect Editor = {214, 53, 601, 667};
  const auto aboveTheClock = [&pc] {
    std::vector<BltRecord> blts;
    std::ranges::copy_if(pc.Display.Blts, std::back_inserter(blts), [](const BltRecord& blt) { return blt.Y < 720; });
    pc.Display.Blts.clear();
    return blts;
  };
  pc.Display.Blts.clear();
  pc.Wait(3);
  EXPECT_THAT(aboveTheClock(), testing::IsEmpty());
  // Already in the first column: the editor is drawn again, and nothing has changed.
  pc.Press(Key::Left);
  EXPECT_THAT(aboveTheClock(), testing::IsEmpty());
  for (const Keystroke key : {Keystroke(Key::Down), Keystroke(Key::Enter), Keystroke(u'+')}) {
    pc.Press(key);
    const std::vector<BltRecord> sent = aboveTheClock();
    EXPECT_THAT(sent, testing::Not(testing::IsEmpty()));
    for (const BltRecord& blt : sent) {
      const Rect area = {static_cast<int>(blt.X), static_cast<int>(blt.Y), static_cast<int>(blt.Width),
                         static_cast<int>(blt.Height)};
      EXPECT_EQ(area.Intersect(Editor), area) << blt;
    }
  }
}

TEST(MemoryTiming, TheSlotLabelStandsAboveTheModuleLabelsAtItsOwnPlace) {
  Machine pc;
  OpenEditor(pc);
  const TextSearch inEditor = {.Within = {214, 53, 601, 667}};
  const auto selection = FindText(EditorTitle, inEditor);
  const auto size = FindText(u"Module Size", inEditor);
  ASSERT_TRUE(selection.has_value() && size.has_value());
  // Both begin with the same letter, so their ink lies as far apart as the places they are written at.
  EXPECT_EQ(size->Area.X - selection->Area.X, 15 - 130);
  EXPECT_EQ(size->Area.Y - selection->Area.Y, 60 - 30);
}

TEST(MemoryTiming, TheWideModesAndAnyOtherShowTheWholeEditor) {
  for (const Resolution size : {Resolution{1920, 1080}, Resolution{1920, 1200}, Resolution{1280, 1024}}) {
    SCOPED_TRACE(testing::PrintToString(size));
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    pc.Display.Modes.resize(1);
    OpenEditor(pc);
    EXPECT_TRUE(pc.Shows(u"16384 MB") && pc.Shows(u"Max Bandwidth") && pc.Shows(u"XMP 2"));
    pc.Press(Key::Esc);
    EXPECT_FALSE(pc.Shows(EditorTitle));
  }
}

TEST(MemoryTiming, TheNoteAndItsBubbleTakeTheScreensLineHeightInTheWideModes) {
  Machine pc;
  pc.Display.UseMonitor(1920, 1080);
  pc.Display.Modes.resize(1);
  OpenEditor(pc);
  // The screen's lines are 32 pixels tall here. The note's ink, 12 pixels of it, stands in the middle of its line.
  constexpr std::u16string_view Confirm = u"Click OK to confirm and apply your new settings.";
  const auto note = FindText(u"Fine tune the DRAM");
  ASSERT_TRUE(note.has_value());
  for (const int dy : {-8, 18}) {
    pc.MoveMouse({note->Area.X + 4, note->Area.Y + dy});
    EXPECT_TRUE(pc.Shows(Confirm)) << "a pointer " << dy << " pixels from the ink is still on the line";
    pc.MoveMouse({20, 20});
  }
  pc.MoveMouse(note->Area.Origin() + Point{4, 4});
  const auto confirm = FindText(Confirm);
  ASSERT_TRUE(confirm.has_value());
  // The bubble's three lines take a screen line each, within its inner ground and its border of 8 on each side: the
  // tallest run of that ground right of the text, where no ink is.
  const std::vector<uint32_t> shown = pc.Display.Capture();
  int tallest = 0;
  for (int x = confirm->Area.Right() + 2; x < confirm->Area.Right() + 60; ++x) {
    const auto isGround = [&](int y) { return (shown[y * 1920 + x] & 0xFFFFFF) == 0x012928; };
    int top = confirm->Area.Y, bottom = confirm->Area.Y;
    if (!isGround(top)) continue;
    while (top > 0 && isGround(top - 1)) --top;
    while (bottom + 1 < 1080 && isGround(bottom + 1)) ++bottom;
    tallest = std::max(tallest, bottom + 1 - top);
  }
  EXPECT_NEAR(tallest, 3 * 32 + 2 * 8, 3);
}

}  // namespace
}  // namespace foyer::test
