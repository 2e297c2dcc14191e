// What a person does with the mouse and by typing in the popups: the date and time picker's arrows, its typed year
// and month and its Apply button, the file browser worked by clicks alone, and the boot menu's buttons.
#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/protocols/PostManager.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "ui/popups/FileDialog.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

TEST(PickerByHand, TypedYearAndMonthAndTheMonthArrowsMoveTheCalendar) {
  // At 1024x768: the arrows beside the month's name.
  constexpr Point Previous = {276, 302};
  constexpr Point Next = {562, 302};
  struct Case {
    std::function<void(Machine&)> Steps;
    int Year, Month;
  };
  const Case cases[] = {
      // Tab goes from the days to the month, and then to the year; two digits make a month, four a year.
      {[](Machine& pc) { pc.Press(Key::Tab).Type(u"09").Press(Key::Tab).Type(u"2031"); }, 2031, 9},
      {[&](Machine& pc) { pc.Click(Next).Click(Next); }, 2024, 8},
      {[&](Machine& pc) { pc.Click(Previous); }, 2024, 5},
      // An arrow after typing steps on from what was typed.
      {[&](Machine& pc) { pc.Press(Key::Tab).Type(u"09").Press(Key::Tab).Type(u"2031").Click(Next); }, 2031, 10},
  };
  for (const Case& c : cases) {
    Machine pc;
    pc.EnterSetup().Click(u"Sat 06/15/2024");
    c.Steps(pc);
    pc.Click(u"Ok");
    EXPECT_EQ(pc.Nvram.Clock().Year, c.Year);
    EXPECT_EQ(pc.Nvram.Clock().Month, c.Month);
    EXPECT_EQ(pc.Nvram.Clock().Day, 15);
  }
}

TEST(PickerByHand, EnterOnOkAfterAClickOnAnArrowAcceptsTheTime) {
  // At 1024x768: the next month's arrow; the hour of the time field, and its down arrow.
  constexpr Point Next = {562, 302};
  constexpr Point Hour = {640, 462};
  constexpr Point Down = {727, 470};
  struct Case {
    std::function<void(Machine&)> Steps;
    int Month, Hour;
  };
  const Case cases[] = {
      // From the year, Tab goes through the hour, minute and second to Ok.
      {[&](Machine& pc) {
         pc.Press(Key::Tab).Type(u"09").Press(Key::Tab).Type(u"2031").Click(Next).Press(Key::Tab, 4);
       },
       10, 12},
      {[&](Machine& pc) { pc.Click(Hour).Click(Down).Press(Key::Tab, 3); }, 6, 11},
  };
  for (const Case& c : cases) {
    Machine pc;
    pc.EnterSetup().Click(u"Sat 06/15/2024");
    c.Steps(pc);
    pc.Press(Key::Enter);
    EXPECT_FALSE(pc.Shows(u"Cancel")) << "Ok closes the picker";
    EXPECT_EQ(pc.Nvram.Clock().Month, c.Month);
    EXPECT_EQ(pc.Nvram.Clock().Hour, c.Hour);
  }
}

TEST(PickerByHand, ApplySetsTheClockAndLeavesThePickerOpen) {
  // At 1024x768: the hour of the time field, and its down arrow.
  constexpr Point Hour = {640, 462};
  constexpr Point Down = {727, 470};
  Machine pc;
  pc.EnterSetup().Click(u"Sat 06/15/2024");
  pc.Click(Hour).Click(Down).Click(Down).Click(u"Apply");
  EXPECT_EQ(pc.Nvram.Clock().Hour, 10);
  EXPECT_TRUE(pc.Shows(u"Cancel")) << "Apply keeps the picker open";
  pc.Click(u"Cancel");
  EXPECT_EQ(pc.Nvram.Clock().Hour, 10) << "Cancel takes back nothing that Apply set";
}

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

/// Keeps what it is given to save, and what it loads.
struct Note : FileBrowserOwner {
  EFI_STATUS SaveFile(const OpenFile& file) override {
    return file.Write({reinterpret_cast<const uint8_t*>(Saved.data()), Saved.size()});
  }
  EFI_STATUS LoadFile(const OpenFile&) override {
    Loaded = true;
    return EFI_SUCCESS;
  }
  std::string Saved = "note";
  bool Loaded = false;
};

TEST(FileBrowserByHand, TheMouseChoosesTheDiskAndTheFileAndPlacesTheCaretInTheName) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  stick.Label = u"NOTES STICK";
  stick.Put(u"README.TXT", Text("old"));
  Note note;
  std::optional<EFI_STATUS> result;
  pc.EnterSetup().Run([&] { result = RunFileDialog(FileBrowserMode::Save, u"*.TXT", note); });
  // At 1024x768: the disk button, the list's first entry, the name box after its "E", and the two buttons.
  constexpr Point DiskButton = {500, 157};
  constexpr Point FirstFile = {141, 241};
  constexpr Point AfterE = {215, 642};
  constexpr Point SaveButton = {793, 642};
  constexpr Point ExitButton = {928, 642};
  pc.Click(DiskButton).Click(u"NOTES STICK (Partition 1)");
  ASSERT_TRUE(pc.Shows(u"README.TXT"));
  // Choosing the file puts its name in the box; Backspace takes out the "E" before the caret and Delete the "."
  // after it.
  pc.Click(FirstFile).Click(AfterE).Press(Key::Backspace).Press(Key::Delete).Type(u"X.").Click(SaveButton);
  EXPECT_EQ(result, EFI_SUCCESS);
  EXPECT_EQ(stick.Get(u"READMX.TXT"), Text("note"));
  EXPECT_EQ(stick.Get(u"README.TXT"), Text("old"));
  EXPECT_THAT(stick.List(), ElementsAre("README.TXT", "READMX.TXT"));

  result.reset();
  pc.Run([&] { result = RunFileDialog(FileBrowserMode::Load, u"*.TXT", note); }).Click(ExitButton);
  EXPECT_EQ(result, EFI_SUCCESS) << "the browser is done";
  EXPECT_FALSE(note.Loaded);
}

TEST(BootMenuByHand, ItsButtonsEnterSetupBootTheDefaultOrRestart) {
  {
    Machine pc;
    pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
    pc.PowerOn().Press(Key::F11).Click(u"Enter Setup");
    EXPECT_EQ(pc.PageTitle(), u"Main");
    EXPECT_FALSE(pc.HasBooted());
  }
  {
    Machine pc;
    pc.Without("LegacyBios").AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
    pc.PowerOn().Press(Key::F11).Click(u"Boot Default");
    EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("os"));
  }
  {
    Machine pc;
    pc.Without("LegacyBios").PowerOn().Press(Key::F11).Click(u"Reboot");
    EXPECT_TRUE(pc.WasReset());
    EXPECT_EQ(pc.ResetType(), EfiResetCold);
  }
}

TEST(TimedBoxOnSetup, ABoxThatAnotherDriverShowsOverSetupGoesAwayInTime) {
  Machine pc;
  pc.EnterSetup();
  const auto page = pc.Display.Capture(200, 200, 600, 400);
  pc.Run([] { LocateProtocol<PostManagerProtocol>()->ShowInfoBox(u"Note", u"Five seconds", 5, nullptr); });
  EXPECT_TRUE(pc.Shows(u"Five seconds"));
  pc.Wait(6);
  EXPECT_FALSE(pc.Shows(u"Five seconds"));
  EXPECT_TRUE(pc.Display.Capture(200, 200, 600, 400) == page) << "setup's page as it was";
}

}  // namespace
}  // namespace foyer::test
