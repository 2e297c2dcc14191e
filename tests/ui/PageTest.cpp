// Going from page to page, the header, and the help text.
#include "browser/data/SetupLists.h"
#include "core/lib/HiiString.h"
#include "graphics/Layout.h"
#include "graphics/screen/Screen.h"
#include "platform/uefi/SystemTable.h"
#include "strings/Tokens.h"
#include "tests/support/ScreenText.h"
#include "tests/support/ShownForms.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

constexpr Point BackButton = {30, 132};

// Left from the first tab leads to the last, and Right leads back, so the row has no end.
TEST(Tabs, FollowArrowsRoundAndRoundAndClicks) {
  Machine pc;
  EXPECT_EQ(pc.EnterSetup().PageTitle(), u"Main");
  EXPECT_EQ(pc.Press(Key::Left).PageTitle(), u"Exit");
  EXPECT_EQ(pc.Press(Key::Right).PageTitle(), u"Main");
  EXPECT_EQ(pc.Click(u"Advanced").PageTitle(), u"Advanced");
  EXPECT_FALSE(pc.Shows(u"System Information"));

  // This page belongs to Advanced, so Right goes to the tab after that one, and not to the first
  // or to where the sub-page was opened.
  pc.Open(u"CPU Configuration");
  EXPECT_EQ(pc.Press(Key::Right).PageTitle(), u"Tools") << "a sub-page counts as its tab";
}

/// The titles of the tabs, from the current page's on.
std::vector<std::u16string> TabRow(Machine& pc) {
  std::vector<std::u16string> titles = {pc.PageTitle()};
  // Right is pressed until the first title comes round again, which leaves the machine on the page
  // where it began. The limit ends the walk if that title does not return. Two tabs of the same
  // title would cut the row short.
  for (size_t tab = 0; tab < MaximumTabs && pc.Press(Key::Right).PageTitle() != titles[0]; ++tab) {
    titles.push_back(pc.PageTitle());
  }
  return titles;
}

TEST(Tabs, StayTheSameHoweverSetupIsEnteredAndReentered) {
  // The row is compared from the current page on, so each way into setup must also arrive at Main.
  const std::vector<std::u16string> tabs = {u"Main",    u"Tuning",   u"Advanced", u"Tools",
                                            u"Monitor", u"Security", u"Boot",     u"Exit"};
  // These forms are published in each of the ways, yet the expected row has no tab for them, not
  // even after the form browser has shown them.
  tools::FormSet forms("6B0E7C52-41D9-4A38-9F15-C2D87A30E6B4"_guid, "Driver");
  forms.Form(1, "Driver");
  // Each comes to setup from power-on, through a disk whose loader comes back.
  const struct {
    std::string_view Way;
    std::function<void(Machine&)> ToSetup;
    /// The loader's first start, from the boot menu, shows a driver's forms through the form browser.
    bool LoaderShowsForms = false;
  } ways[] = {
      {"Del", [](Machine& pc) { pc.EnterSetup(); }},
      {"F6, and Ok to the flash utility's message", [](Machine& pc) { pc.PowerOn().Press(Key::F6).Answer(u"Ok"); }},
      {"F11, and Esc in the boot menu", [](Machine& pc) { pc.PowerOn().Press(Key::F11).Press(Key::Esc); }},
      {"a boot that fails", [](Machine& pc) { pc.PowerOn().Wait(10); }},
      {"a loader of the boot menu that shows a driver's forms",
       [](Machine& pc) { pc.PowerOn().Press(Key::F11).Press(Key::Enter).Press(Key::Esc).Press(Key::Esc); }, true},
  };
  for (const auto& [way, toSetup, loaderShowsForms] : ways) {
    SCOPED_TRACE(way);
    Machine pc;
    pc.Without("LegacyBios");
    // The loader returns an error each time it is started, so a boot from this disk fails and
    // leads back to setup.
    pc.AddDisk().Put(DefaultLoaderPath, ReturningLoader("os", EFI_LOAD_ERROR));
    FormDriver driver;
    // The forms are in place before the entry point runs, so setup finds them on its first look.
    pc.BeforeEntry([&] { driver.Publish(forms); });
    if (loaderShowsForms) {
      pc.Images.OnLaunch = [&driver, shown = false](const Launch&) mutable {
        // The flag belongs to the lambda and outlives the call. Later launches, such as the one
        // after setup is left, return at once and do not wait for a key.
        if (std::exchange(shown, true)) return;
        const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
        const EFI_HII_HANDLE handle = driver.Handle();
        // Form 0 without a form set's GUID asks for the first form. The call returns only when the
        // user leaves it, so one of the Esc presses listed above is meant for this form and the
        // other for the boot menu.
        browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, nullptr);
      };
    }
    toSetup(pc);
    EXPECT_EQ(TabRow(pc), tabs);
    // Leaving setup starts a second boot, which fails as the first did. Lists left over from the
    // first visit would show here as missing or doubled tabs.
    pc.Open(u"Exit").Open(u"Discard Changes and Exit").Answer(u"Yes");
    EXPECT_EQ(TabRow(pc.Wait(10)), tabs) << "after setup was left, and nothing booted";
  }
}

TEST(Header, TheFavoritePageButtonKeepsItsTitleOffItsEdgesInEveryLanguage) {
  // Pixels on either side of the title that neither the button's rim nor the next letter may take.
  constexpr int Clearance = 3;
  const std::string_view languages[] = {"en-US", "zh-chs", "zh-cht", "es-ES", "de-DE", "ru-RU", "ko-KR", "ja-JP"};
  for (const Resolution size : {Resolution{1024, 768}, Resolution{1920, 1080}}) {
    for (const std::string_view language : languages) {
      // Each language and size gets a machine of its own, as the language has to be stored before
      // setup starts.
      Machine pc;
      pc.Display.UseMonitor(size.Width, size.Height);
      // With a single mode left there is no other resolution to switch to.
      pc.Display.Modes.resize(1);
      pc.Nvram.SetPlatformLanguage(language);
      String title;
      TextSearch search;
      // The pointer is sent to the corner, away from the button whose title is searched for. The
      // title and the layout are read while the driver's code runs, and are copied out for the
      // search that follows.
      pc.EnterSetup().MoveMouse({0, 0}).Run([&] {
        title = HiiGetString(Str::MyFavorite);
        const auto& buttons = ActiveLayout().FavoriteButtons;
        // The area has the height of the page button and reaches to the right edge of the screen,
        // so letters behind the title are seen as well and must keep the margin.
        search = {.Within = {buttons.Position.X, buttons.Position.Y, gGraphicsScreen.Width - buttons.Position.X,
                             buttons.PageButtonSize.Height},
                  .Margin = Clearance,
                  .FontHeight = buttons.Font.Height};
      });
      EXPECT_TRUE(FindText(title.View(), search)) << language << " " << size;
    }
  }
}

TEST(Hotkeys, WantTheirKeyAlone) {
  Machine pc;
  // Both keys go to the same machine, the one with Ctrl first. The other way round, a dialog that
  // was already open would make this check fail.
  EXPECT_FALSE(pc.EnterSetup().Press(Ctrl(Key::F10)).Shows(u"Save Changes and Exit"));
  EXPECT_TRUE(pc.Press(Key::F10).Shows(u"Save Changes and Exit"));
}

TEST(PageList, OnlyItsRecordsGetAPage) {
  Machine pc;
  pc.EnterSetup().Run([] {
    const size_t count = gUiApplication->PageCount();
    // This is a copy, so the record in the list keeps its own number.
    PageRecord stray = *GetPageRecord(1);
    stray.PageId = 0xFFFF;
    EXPECT_EQ(gUiApplication->AddPage(stray), EFI_INVALID_PARAMETER);
    // The count shows that the refused record left nothing behind, not even an empty place.
    EXPECT_EQ(gUiApplication->PageCount(), count);
    EXPECT_EQ(gUiApplication->Page(0xFFFF), nullptr);
  });
}

TEST(PageList, RowsTakeTheBoardsColours) {
  Machine pc;
  pc.EnterSetup().Run([] {
    const UiControl* row = CurrentUiPage()->MainFrame().FocusedControl();
    // The checks below read through the pointer, so the test stops here if no row has the focus.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Colors.SelectedForeground, 0x0F) << "the default scheme's";
    EXPECT_EQ(row->Colors.EditBackground, 0x10);
  });
}

using Pages = ShownForms;

// Another driver's form set that is removed while setup shows it takes its tab off the header.
TEST_F(Pages, ATabGoesWithItsFormSet) {
  FormDriver second(2);
  tools::FormSet other("7B0E7C52-41D9-4A38-9F15-C2D87A30E6B4"_guid, "Other");
  other.Form(1, "Elsewhere");
  pc.StartDriver();
  driver.Publish(forms);
  second.Publish(other);
  EXPECT_THAT(TabRow(ShowAgain(&second)), testing::ElementsAre(u"Top", u"Other"));
  // The forms are removed while setup is on the screen. Settle gives it time to notice before the
  // tabs are walked.
  pc.Run([&] { second.Remove(); }).Settle();
  EXPECT_THAT(TabRow(pc), testing::ElementsAre(u"Top"));
  EXPECT_FALSE(pc.Shows(u"Other"));
}

TEST_F(Pages, EscRightClickAndTheBackButtonGoUpOneLevel) {
  page.Goto("Outer", 2);
  const auto second = forms.Form(2, "Second");
  // The decoy is the first row of its page, so a return that merely started at the top would end
  // there and not on Inner.
  Switch(second, "Decoy");
  second.Goto("Inner", 3);
  AddRows(forms.Form(3, "Third"), 1, 2);

  // Down leaves the focus on Row 02. Only so can the check of Row 01 further down tell a fresh
  // start from a remembered place.
  Show().Open(u"Outer").Open(u"Inner").Press(Key::Down);
  EXPECT_TRUE(pc.Shows(u"Top\\Outer\\Inner"));
  EXPECT_EQ(pc.Press(Key::Esc).FocusedRow(), u"Inner");
  EXPECT_EQ(pc.Click(u"Inner").FocusedRow(), u"Row 01") << "a page that was left starts at its top";
  EXPECT_EQ(pc.RightClick().PageTitle(), u"Second");
  EXPECT_EQ(pc.Click(BackButton).PageTitle(), u"Top");
  EXPECT_FALSE(pc.Shows(u"Top\\"));
  // There is no level above the top page. The button must not leave setup there, nor open a
  // question.
  EXPECT_TRUE(pc.Click(BackButton).IsIdle());
}

TEST_F(Pages, ALongTitlePathGivesWayInTheMiddle) {
  page.Goto(std::string(100, 'W'), 2);
  forms.Form(2, "Second").Goto("Last step", 3);
  forms.Form(3, "Third");
  // Each page has its Goto as the first row, so two presses of Enter lead through both.
  Show().Press(Key::Enter, 2);
  EXPECT_TRUE(pc.Shows(u"Top\\WWW"));
  EXPECT_TRUE(pc.Shows(u"W...\\Last step"));
  // The header still shows the same words in its path, so the search keeps to the area of the
  // rows.
  EXPECT_FALSE(FindText(u"Last step", {ActiveLayout().ItemsArea})) << "an empty page wipes the one before";
}

TEST_F(Pages, AGotoBringsItsQuestionIntoViewOrLeadsNowhere) {
  const auto second = forms.Form(2, "Second");
  second.Date("No row of its own");
  // Thirty rows are more than the view holds, so Target is out of sight unless the Goto scrolls to
  // it.
  AddRows(second, 1, 30);
  const auto target = Switch(second, "Target");
  // No form has this number. The press must leave the user on the page and not on an empty one.
  page.Goto("Nowhere", 99);
  page.Goto("Jump", 2).ToQuestion(target.Id());
  EXPECT_EQ(Show().Open(u"Nowhere").PageTitle(), u"Top");
  EXPECT_EQ(pc.Open(u"Jump").FocusedRow(), u"Target");
  EXPECT_TRUE(pc.Shows(u"Target"));
}

TEST_F(Pages, ADriverCanRefuseAGoto) {
  page.Goto("Door", 2).Interactive();
  forms.Form(2, "Second");
  EFI_STATUS answer = EFI_ACCESS_DENIED;
  // The answer is captured by reference, so the assignment below changes what the driver says
  // next.
  driver.OnCallback = [&answer](const DriverCallback&) { return answer; };
  EXPECT_EQ(Show().Open(u"Door").PageTitle(), u"Top");
  // A driver that does not handle the callback has nothing against it, so the Goto is carried out.
  // Only a real refusal stops it.
  answer = EFI_UNSUPPORTED;
  EXPECT_EQ(pc.Open(u"Door").PageTitle(), u"Second");
}

TEST_F(Pages, AModalPageKeepsEveryKey) {
  page.Goto("Door", 2);
  const auto modal = forms.Form(2, "Modal");
  modal.With(IfrOp::ModalTag);
  Switch(modal, "Question");
  // Each of these would elsewhere go back, change the tab or ask about saving. The missing Yes
  // shows that no question was opened.
  Show().Open(u"Door").Press({Key::Esc, Key::Left, Key::F10}).RightClick();
  EXPECT_EQ(pc.PageTitle(), u"Modal");
  EXPECT_FALSE(pc.Shows(u"Yes"));
}

TEST_F(Pages, APageCanBeRebuiltUnderTheControlThatIsAtWork) {
  Switch(page, "Question").Interactive();
  // The Goto leads to the page that it is on, so the page is built anew both by the callback and
  // by the way there.
  page.Goto("Door", 1).Interactive();
  Show();
  driver.OnCallback = [](const DriverCallback&) {
    // The page is replaced while the control that caused the callback is still in its own method.
    // What that method does afterwards must not rely on the old control.
    return gUiApplication->AddPage(*GetPageRecord(gUiApplication->PageIndex));
  };
  EXPECT_TRUE(pc.Choose(u"Question", u"On").ShowsValue(u"Question", u"On"));
  EXPECT_TRUE(pc.Press(u'+').Click(u"Door").ShowsValue(u"Question", u"Off"));
  driver.OnCallback = nullptr;
}

TEST_F(Pages, ALongHelpTextScrollsOnceTabHasReachedIt) {
  // The mark and its GUID are meant for the program and are not shown, while the text behind them
  // is. In the second switch the mark has no full GUID, and must be coped with all the same.
  std::string help = "KLMGUID:85D2220D-BE1B-428C-8189-02549689EC42 ";
  for (int line = 1; line <= 30; ++line) help += "Help " + RowName(line) + "\n";
  Switch(page, "Wordy").Help(help);
  Switch(page, "Terse").Help("KLMGUID:cut short");
  Show();
  EXPECT_TRUE(pc.Shows(u"Help Row 01"));
  // Row 14 is the first line that does not fit, so thirteen lines are in view.
  EXPECT_FALSE(pc.Shows(u"KLMGUID") || pc.Shows(u"Help Row 14"));

  pc.Press(Key::Tab).Press(Key::Down, 20);
  // Thirty lines less the thirteen in view leave seventeen to scroll, so twenty presses stop with
  // Row 18 at the top.
  EXPECT_TRUE(pc.Shows(u"Help Row 18") && pc.Shows(u"Help Row 30") && !pc.Shows(u"Help Row 17"));
  // The arrows belong to the help text once Tab has reached it, so the row keeps the focus while
  // the text moves.
  EXPECT_EQ(pc.FocusedRow(), u"Wordy");
  EXPECT_TRUE(pc.Drag({981, 500}, {981, 100}).Shows(u"Help Row 01"));

  EXPECT_FALSE(pc.Press(u'x').Press(Key::Down).Shows(u"Help Row 01"));
  EXPECT_NE(pc.Press(Key::Tab).FocusedRow(), u"Wordy");
  EXPECT_NE(gUiHeaderFocus, HeaderFocus::HelpText) << "a text that fits is passed over";
}

TEST_F(Pages, ASubtitleCanStandForALine) {
  page.Subtitle("STR_LINE");
  page.Subtitle("Heading");
  EXPECT_TRUE(Show().Shows(u"Heading"));
  EXPECT_FALSE(pc.Shows(u"STR_LINE"));
  // The place lies in the first row, where the drawn line runs. A bright lowest byte there shows
  // the line itself, and not just that the name is missing.
  EXPECT_GT(pc.Display.Pixel(300, 170) & 0xFF, 0x80U);
}

}  // namespace
}  // namespace foyer::test
