// The header clock and its date and time picker, the RTC alarm row, and the language button.
#include "core/lib/Services.h"
#include "platform/uefi/HiiDatabase.h"
#include "reference/board/setup/SetupDriver.h"
#include "tests/support/ScreenText.h"
#include "tests/support/ShownForms.h"
#include "ui/controls/Clock.h"

namespace foyer::test {
namespace {

TEST(Calendar, KnowsLeapYearsAndWhereMonthsBegin) {
  struct Case {
    int Year, Month, Days, FirstWeekday;
  };
  for (const Case c : {Case{2000, 2, 29, 2},
                       {2024, 2, 29, 4},
                       {1900, 2, 28, 4},
                       {2100, 2, 28, 1},
                       {2024, 9, 30, 0},
                       {2000, 1, 31, 6},
                       {2023, 12, 31, 5}}) {
    EXPECT_EQ(GetDaysInMonth(c.Year, c.Month), c.Days) << c.Year << "-" << c.Month;
    EXPECT_EQ(GetFirstWeekday(c.Year, c.Month), c.FirstWeekday) << c.Year << "-" << c.Month;
  }
  EXPECT_EQ(GetDaysInMonth(2024, 0), 0) << "month 0 is no month";
  EXPECT_EQ(GetWeekday({.Year = 2024, .Month = 9, .Day = 1}), 0);
  EXPECT_EQ(GetWeekday({.Year = 2000, .Month = 1, .Day = 1}), 6);
}

TEST(HeaderClock, RunsAndSetsTheRealTimeClock) {
  Machine pc;
  pc.EnterSetup();
  EXPECT_TRUE(pc.Shows(u"Sat 06/15/2024, 12:3"));
  // It goes on while the page rests, at most a second behind the real-time clock.
  pc.Wait(3.5);
  const auto shows = [&pc](int second) {
    const EFI_TIME now = pc.Nvram.Clock();
    const int minute = now.Minute - (second < 0 ? 1 : 0);
    second = (second + 60) % 60;
    const auto twoDigits = [](int n) { return std::u16string{char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)}; };
    const std::u16string text = u"12:" + twoDigits(minute) + u":" + twoDigits(second);
    return pc.Shows(text);
  };
  EXPECT_TRUE(shows(pc.Nvram.Clock().Second) || shows(pc.Nvram.Clock().Second - 1)) << "the clock stood still";
  // Tab three times from the day grid reaches the hour; typing 0 9 makes it nine; Tab three more reaches Ok.
  pc.Click(u"Sat 06/15/2024").Press({Key::Tab, Key::Tab, Key::Tab, u'0', u'9'});
  pc.Press({Key::Tab, Key::Tab, Key::Tab, Key::Enter});
  EXPECT_EQ(pc.Nvram.Clock().Hour, 9);
  EXPECT_EQ(pc.Nvram.Clock().Day, 15);
  EXPECT_TRUE(pc.Shows(u"Sat 06/15/2024, 09:"));
}

TEST(HeaderClock, TheMouseAloneSetsTheTime) {
  // At 1024x768: the hour of the time field, and the arrow above its down arrow.
  constexpr Point Hour = {640, 462};
  constexpr Point Up = {727, 455};
  Machine pc;
  pc.EnterSetup().Click(u"Sat 06/15/2024");
  // The click that takes the pointer off the hour is the one that presses Ok.
  pc.Click(Hour).Click(Up).Click(Up).Click(u"Ok");
  EXPECT_FALSE(pc.Shows(u"Cancel"));
  EXPECT_EQ(pc.Nvram.Clock().Hour, 14);
}

TEST(HeaderClock, EscAndCancelLeaveTheClockAlone) {
  Machine pc;
  pc.EnterSetup().Click(u"Sat 06/15/2024").Press({Key::Right, Key::Right, Key::Esc});
  EXPECT_EQ(pc.Nvram.Clock().Day, 15);
  pc.Click(u"Sat 06/15/2024").Press({Key::Right}).Click(u"Cancel");
  EXPECT_EQ(pc.Nvram.Clock().Day, 15);
  // Down twice is 29 June; Right twice is 1 July.
  pc.Click(u"Sat 06/15/2024").Press({Key::Down, Key::Down, Key::Right, Key::Right}).Click(u"Ok");
  EXPECT_EQ(pc.Nvram.Clock().Month, 7);
  EXPECT_EQ(pc.Nvram.Clock().Day, 1);
}

TEST(RtcAlarm, EnabledIsWrittenOnlyWithATime) {
  Machine pc;
  pc.EnterSetup().Open(u"Advanced").Open(u"Power Management");
  EXPECT_FALSE(pc.Shows(u"  RTC Alarm Hour"));
  pc.Choose(u"RTC Alarm Power On", u"Enabled").Press(Key::Esc);
  EXPECT_TRUE(pc.ShowsValue(u"RTC Alarm Power On", u"Disabled"));

  // The picker opens on today, the 15th; in alarm mode Tab goes from the day grid to the hour.
  pc.Choose(u"RTC Alarm Power On", u"Enabled").Press({Key::Right, Key::Right, Key::Tab, u'7'});
  pc.Click(u"Ok");
  EXPECT_TRUE(pc.ShowsValue(u"RTC Alarm Power On", u"Enabled"));
  EXPECT_TRUE(pc.Shows(u"17th, 07:"));
  pc.Press(Key::F10).Answer(u"Yes");
  const SetupVariable stored = pc.StoredSetup();
  EXPECT_EQ(stored.RtcAlarm, 1);
  EXPECT_EQ(stored.RtcAlarmDay, 17);
  EXPECT_EQ(stored.RtcAlarmHour, 7);
}

/// The Setup driver publishes its forms again while the page of the alarm is shown.
void RepublishSetupForms() {
  auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  UINTN size = 0;
  ASSERT_EQ(database->ExportPackageLists(database, reference::gSetupFormsHandle, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<uint8_t> list(size);
  auto* header = reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(list.data());
  ASSERT_EQ(database->ExportPackageLists(database, reference::gSetupFormsHandle, &size, header), EFI_SUCCESS);
  ASSERT_EQ(database->UpdatePackageList(database, reference::gSetupFormsHandle, header), EFI_SUCCESS);
}

TEST(RtcAlarm, ThePageBuiltAgainKeepsTheAlarmWorking) {
  Machine pc;
  pc.EnterSetup().Open(u"Advanced").Open(u"Power Management");
  pc.Run(RepublishSetupForms).Press(Key::Down).Press(Key::Up);
  pc.Choose(u"RTC Alarm Power On", u"Enabled").Press({Key::Right, Key::Tab, u'9'});
  pc.Click(u"Ok");
  EXPECT_TRUE(pc.Shows(u"16th, 09:"));
}

TEST(LanguageButton, ShowsTheLanguageByItsOwnNameAndChangesIt) {
  Machine pc;
  pc.EnterSetup();
  ASSERT_TRUE(pc.Shows(u"English"));
  pc.Click(u"English");
  EXPECT_TRUE(pc.Shows(u"Language"));
  pc.Click(u"Deutsch");
  EXPECT_TRUE(pc.Shows(u"Deutsch"));
  EXPECT_FALSE(pc.Shows(u"English"));
  EXPECT_TRUE(pc.Shows(u"Erweitert")) << "the tabs speak German";
}

TEST(LanguageButton, TheButtonBesideTheClockOpensTheListToo) {
  Machine pc;
  pc.EnterSetup();
  // The Main page's row shows the language as well; the button is the lower of the two.
  const auto seen = FindTexts(u"English");
  ASSERT_EQ(seen.size(), 2U);
  const auto button = std::ranges::max(seen, {}, [](const SeenText& text) { return text.Area.Y; });
  pc.Click(button.Area.Center()).Click(u"Deutsch");
  EXPECT_TRUE(pc.Shows(u"Erweitert"));
}

}  // namespace
}  // namespace foyer::test
