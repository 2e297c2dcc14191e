// The boxes that other drivers show through the post manager, before setup and while it runs.
#include <gmock/gmock.h>

#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "platform/protocols/PostManager.h"
#include "strings/Tokens.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "ui/popups/EditPopup.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

constexpr uint16_t ScanF5 = 0x0F;

/// A driver that has started, with no setup running and no screen yet.
class Boxes : public testing::Test {
 protected:
  // Post() needs this to have run, because it uses the located protocol without a check.
  Boxes() { pc.StartDriver(); }

  PostManagerProtocol& Post() const { return *LocateProtocol<PostManagerProtocol>(); }

  Machine pc;
  // A status that no test here expects from a box, so a call that has not returned yet is not
  // mistaken for a finished one.
  EFI_STATUS status = EFI_NOT_STARTED;
};

TEST_F(Boxes, AMessageBoxAtPowerOnStartsAScreenAndLeavesNothingBehind) {
  // No button has this number, so the 1 below shows that the box wrote it.
  uint8_t selection = 9;
  // The box waits for keys inside this call. Run comes back while it is still open, and `status`
  // is set once the keys below have ended it.
  pc.Run([&] { status = Post().ShowMessageBox(u"Fan", u"The CPU fan has stopped.", 3, &selection); });
  EXPECT_TRUE(pc.Shows(u"The CPU fan has stopped.") && pc.Shows(u"Yes"));
  pc.Press({Key::Right, Key::Enter});
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 1);
  // The box had to start the screen itself, so it also has to stop it.
  EXPECT_FALSE(gGraphicsScreen.IsRunning());
  EXPECT_EQ(gUiOpenWindowCount, 0U);
}

TEST_F(Boxes, TheExtendedBoxChecksItsArgumentsAndEndsOnAHotKey) {
  const EFI_STRING_ID options[5] = {1, 2, 3, 4, 5};
  const HotKey hotKeys[] = {{ScanF5, 0, 0}};
  uint8_t selection = 7;
  HotKey pressed = {};
  auto& post = Post();
  // Each of these calls has one fault: five options, no options for a box that needs them, no
  // title, and a hot key count of one without a list. They are made outside Run, since they must
  // return without waiting for a key.
  EXPECT_EQ(post.ShowMessageBoxEx(u"t", u"m", nullptr, 0, 4, options, 5, nullptr, 0, &selection, &pressed),
            EFI_UNSUPPORTED);
  EXPECT_EQ(post.ShowMessageBoxEx(u"t", u"m", nullptr, 0, 4, nullptr, 0, nullptr, 0, &selection, &pressed),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(post.ShowMessageBoxEx(nullptr, u"m", nullptr, 0, 1, nullptr, 0, nullptr, 0, &selection, &pressed),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(post.ShowMessageBoxEx(u"t", u"m", nullptr, 0, 1, nullptr, 0, nullptr, 1, &selection, &pressed),
            EFI_INVALID_PARAMETER);
  EXPECT_FALSE(gGraphicsScreen.IsRunning());

  pc.Run([&] {
    status = post.ShowMessageBoxEx(u"Update", u"Press F5 to flash.", u"F5: Flash", 0, 0, nullptr, 0, hotKeys, 1,
                                   &selection, &pressed);
  });
  EXPECT_TRUE(pc.Shows(u"F5: Flash"));
  // The box has no button for Enter to press, so it has to stay open until F5 arrives.
  pc.Press({Key::Enter, Key::F5});
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(pressed.ScanCode, ScanF5);
  EXPECT_EQ(selection, 7) << "a hot key chooses no button";
}

TEST_F(Boxes, AProgressBoxFillsItsBarShowsItsLegendAndPassesKeysOn) {
  void* box = nullptr;
  HotKey key = {};
  // A string of the test's own, so that it can be overwritten once the box is open.
  std::u16string legend = u"Esc: Stop";
  pc.Run([&] {
    status = Post().ShowProgressBox(ProgressCommand::Open, u"Flash", u"Writing", legend.data(), 0, &box, nullptr);
  });
  ASSERT_EQ(status, EFI_SUCCESS);
  legend.assign(legend.size(), u'#');  // The box keeps its own copy.
  EXPECT_TRUE(pc.Shows(u"0%") && pc.Shows(u"Esc: Stop"));
  // Nobody waits for this key. It is kept until the next update, which hands it over in `key`.
  pc.Press(Key::Esc);
  pc.Run([&] {
    // The title and the legend are null, which leaves them as they were.
    status = Post().ShowProgressBox(ProgressCommand::Update, nullptr, u"Verifying", nullptr, 50, &box, &key);
  });
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(key.ScanCode, SCAN_ESC);
  // The bar runs from 342 to 682 across; its middle is 512.
  EXPECT_NE(pc.Display.Pixel(505, 430), 0x343434U);
  // Half of the 340 pixels are filled, so 505 lies in the filled part and 520 still has the colour
  // of the empty bar.
  EXPECT_EQ(pc.Display.Pixel(520, 430), 0x343434U);
  EXPECT_TRUE(pc.Shows(u"Verifying"));
  EXPECT_TRUE(pc.Shows(u"Esc: Stop"));
  // More than a hundred percent counts as full, and the fill reaches the bar's right end.
  pc.Run([&] { status = Post().ShowProgressBox(ProgressCommand::Update, nullptr, nullptr, nullptr, 400, &box, &key); });
  EXPECT_NE(pc.Display.Pixel(675, 430), 0x343434U);
  // Closing clears the caller's handle, and an update without a box is refused below.
  pc.Run([&] { status = Post().ShowProgressBox(ProgressCommand::Close, nullptr, nullptr, nullptr, 0, &box, &key); });
  EXPECT_EQ(box, nullptr);
  EXPECT_FALSE(gGraphicsScreen.IsRunning());
  void* none = nullptr;
  EXPECT_EQ(Post().ShowProgressBox(ProgressCommand::Update, nullptr, nullptr, nullptr, 1, &none, &key),
            EFI_UNSUPPORTED);
  // With the capacity set to what is in use, the next allocation fails. Opening has to report that
  // and leave the handle null.
  pc.Pool.Capacity = pc.Pool.BytesInUse();
  pc.Run(
      [&] { status = Post().ShowProgressBox(ProgressCommand::Open, u"Flash", u"Writing", nullptr, 0, &box, nullptr); });
  EXPECT_EQ(status, EFI_UNSUPPORTED) << "a box that cannot be made";
  EXPECT_EQ(box, nullptr);
}

TEST_F(Boxes, TimedBoxesCloseThemselvesEachInItsTurn) {
  EFI_EVENT shortTimer = nullptr;
  EFI_EVENT longTimer = nullptr;
  // Compares pictures of the place where the boxes stand, so what a closing box uncovers is
  // checked as well.
  const auto shown = [this] { return pc.Display.Capture(326, 360, 372, 80); };
  const auto bare = shown();
  pc.Run([&] { Post().ShowInfoBox(u"Note", u"Twenty seconds", 20, &longTimer); });
  const auto twenty = shown();
  // Opened over the longer box, so its closing must bring that one back.
  pc.Run([&] { Post().ShowInfoBox(u"Note", u"Five seconds", 5, &shortTimer); });
  EXPECT_NE(shortTimer, longTimer);
  EXPECT_FALSE(shown() == twenty || shown() == bare);
  // Six seconds end the box of five; the fifteen after them make 21, which ends the box of twenty.
  pc.Wait(6);
  EXPECT_TRUE(shown() == twenty);
  pc.Wait(15);
  EXPECT_TRUE(shown() == bare);
  // The same texts as the first box, so its picture serves again for the comparison.
  pc.Run([&] { Post().ShowInfoBox(u"Note", u"Twenty seconds", 0, nullptr); });
  pc.Wait(60);
  EXPECT_TRUE(shown() == twenty) << "a box without a time stays";
}

TEST_F(Boxes, AListOffersOnlyItsShownItemsAndEscapeChoosesNone) {
  const auto strings = OwnStringsHandle();
  ListPopupItem items[3] = {};
  items[0].Token = TokenOf(Str::Auto);
  items[1].Token = TokenOf(Str::Information);
  // The hidden item stands between the two shown ones, to tell an index into the array from a
  // position in the list.
  items[1].Flag = ListPopupItem::Hidden;
  items[2].Token = TokenOf(Str::Warning);
  uint16_t selection = 9;
  pc.PowerOn();
  pc.Run([&] { status = Post().ShowMenu(strings, TokenOf(Str::Error), 0, items, 3, &selection); });
  EXPECT_TRUE(pc.Shows(u"Auto") && !pc.Shows(u"Information"));
  // Down goes from Auto straight to Warning. The selection is 2, the item's index in the array,
  // although it is second in the list.
  pc.Press({Key::Down, Key::Enter});
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 2);

  pc.Run([&] { status = Post().ShowMenu(strings, TokenOf(Str::Error), 0, items, 3, &selection); });
  pc.Press(Key::Esc);
  EXPECT_EQ(status, EFI_ABORTED);
  // Still the earlier choice: Esc leaves the caller's selection alone.
  EXPECT_EQ(selection, 2);

  // With nothing to offer the popup says so, and Esc or a click on its close button ends it.
  pc.Run([&] { status = Post().ShowMenu(strings, TokenOf(Str::Error), 0, items + 1, 1, &selection); });
  EXPECT_TRUE(pc.Shows(u"No boot device detected."));
  pc.Press(Key::Esc);
  EXPECT_EQ(status, EFI_ABORTED);
}

/// The board's item on the Boot tab offers its USB drives through the post manager's list.
TEST(Lists, TheBoardsUsbMenuBootsTheChosenDriveNextAndSaysWhenThereIsNone) {
  Machine pc;
  pc.AddDisk(UsbStick("Kestrel")).Put(DefaultLoaderPath, BootingLoader("kestrel"));
  pc.AddDisk(UsbStick("Plover")).Put(DefaultLoaderPath, BootingLoader("plover"));
  pc.PowerOn().EnterSetup().Open(u"Boot").Open(u"Boot Once from a USB Drive");
  ASSERT_TRUE(pc.Shows(u"USB Drives"));
  EXPECT_TRUE(pc.Shows(u"UEFI: Disk"));
  // Down moves to the second drive, so the loader launched below must be the second one's.
  pc.Press({Key::Down, Key::Enter});
  // Read before leaving setup, as the variable is gone after the boot. Its size appears in the
  // failure message.
  const Bytes next = pc.Nvram.Get(u"BootNext");
  pc.Press(Key::Esc).Answer(u"Yes");
  pc.Wait(10);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("plover"));
  EXPECT_FALSE(pc.Nvram.Has(u"BootNext")) << next.size();

  // The same steps on a machine without a drive.
  Machine bare;
  bare.PowerOn().EnterSetup().Open(u"Boot").Open(u"Boot Once from a USB Drive");
  EXPECT_TRUE(bare.Shows(u"Information") && bare.Shows(u"No boot device detected."));
  bare.Press(Key::Esc);
  EXPECT_FALSE(bare.Shows(u"No boot device detected."));
  EXPECT_FALSE(bare.Nvram.Has(u"BootNext"));
}

enum class EmptyList : uint8_t { OfAnotherDriver, OfBootDevices };

/// With nothing to offer, a list is a box of its least width, or as wide as its message needs, and the message stands
/// below the top of its first row, from the left.
TEST(Lists, WithNothingToOfferHoldTheirMessageWholeFromTheLeft) {
  // The list, the screen's size, the language and the expected width of the whole box, frame
  // included. A longer message widens the box, as Spanish does from 304 to 400 on the same screen.
  const std::tuple<EmptyList, Resolution, std::string_view, int> cases[] = {
      {EmptyList::OfAnotherDriver, {1024, 768}, "en-US", 304},
      {EmptyList::OfAnotherDriver, {1024, 768}, "es-ES", 400},
      {EmptyList::OfAnotherDriver, {1920, 1080}, "en-US", 392},
      // The menu of boot devices is as wide as its buttons need.
      {EmptyList::OfBootDevices, {1024, 768}, "en-US", 258},
      {EmptyList::OfBootDevices, {1920, 1080}, "ru-RU", 600},
  };
  for (const auto& [list, size, language, width] : cases) {
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    // Leaves a single display mode, so the screen's size is certain.
    pc.Display.Modes.resize(1);
    // Set before power-on, so that the language is there when the driver starts.
    pc.Nvram.SetPlatformLanguage(language);
    uint16_t selection = 0;
    if (list == EmptyList::OfBootDevices) {
      pc.Without("LegacyBios").PowerOn().Press(Key::F11);
    } else {
      pc.PowerOn().Run(
          [&] { LocateProtocol<PostManagerProtocol>()->ShowMenu(OwnStringsHandle(), 1, 0, nullptr, 0, &selection); });
    }
    String message;
    ScreenLayout layout{};
    int line = 0;
    // Read through Run while the list is open, so text, layout and font are those of this case's
    // language and screen size.
    pc.Run([&] {
      message = HiiGetString(Str::NoBootDevice);
      layout = ActiveLayout();
      line = BodyFont().LineHeight();
    });
    const auto where = testing::Message() << static_cast<int>(list) << " " << language << " " << size;

    // The inside of the box is filled plainly, its frame's width in from the box's edges.
    constexpr Color Inside = 0x012928;
    const auto& frame = layout.PopupFrameMetrics;
    // The box has to cross this row. Both searches start at the screen's edges and stop at the
    // first pixel of the fill.
    const int middle = static_cast<int>(size.Height / 2);
    int left = 0;
    while (pc.Display.Pixel(left, middle) != Inside) ++left;
    int right = static_cast<int>(size.Width) - 1;
    while (pc.Display.Pixel(right, middle) != Inside) --right;
    int top = middle;
    while (pc.Display.Pixel(left, top - 1) == Inside) --top;
    // From the top left pixel of the fill back to the outer corner, over the frame and the title
    // bar.
    const Point box = {left - frame.Inner.Left, top - frame.Inner.Top - frame.TitleBarHeight};
    // `right` is the last filled column, hence the 1. With a frame 10 pixels wide, a fill from 370
    // to 653 would give 654 + 10 - 360 = 304.
    EXPECT_EQ(right + 1 + frame.Inner.Right - box.X, width) << where;

    const auto seen = FindText(message.View());
    ASSERT_TRUE(seen) << where;
    // The menu of boot devices has a title row of fixed height, while the other list's is a line
    // of the body font.
    const int titleRow = list == EmptyList::OfBootDevices ? 19 : line;
    const Point at = box + Point{layout.ListBoxMetrics.Side + 8, layout.ListBoxMetrics.Top + titleRow + 24};
    // The found area lies around the ink, which may begin a little inside the character's cell. So
    // up to two pixels to the right and less than a third of a line down are accepted.
    EXPECT_THAT(seen->Area.X - at.X, testing::AllOf(testing::Ge(0), testing::Le(2))) << where;
    EXPECT_THAT(seen->Area.Y - at.Y, testing::AllOf(testing::Ge(0), testing::Lt(line / 3))) << where;
  }
}

TEST_F(Boxes, ATextEntryReplacesItsTextAndARefusedCharacterIsNotTaken) {
  // Starts as an error, so the check after the first entry fails if the popup has not delivered a
  // text.
  Result<String> typed = EFI_NOT_STARTED;
  const auto ask = [&](TextEntry entry, std::u16string_view initial) {
    // `entry` and `initial` are captured by value because the popup is still open when `ask`
    // returns and its parameters are gone. `typed` outlives it and is captured by reference.
    pc.Run([&, entry, initial] { typed = ShowEditPopup(u"Profile", 8, entry, initial); });
  };
  ask(TextEntry::Plain, u"Old");
  // The first character typed replaces the whole initial text instead of being added to it.
  pc.Type(u"Newé").Press(Key::Enter);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->View(), u"Newé");

  ask(TextEntry::Plain, u"Old");
  // The popup takes eight characters, so the ninth digit is dropped.
  pc.Type(u"123456789").Press(Key::Enter);
  EXPECT_EQ(typed->View(), u"12345678");

  ask(TextEntry::Password, u"");
  // A password refuses the accented letter that a plain entry takes, and keeps what was typed
  // before it.
  pc.Type(u"aé").Press(Key::Enter);
  EXPECT_EQ(typed->View(), u"a");

  ask(TextEntry::Plain, u"Old");
  pc.Type(u"x").Press(Key::Esc);
  // Esc gives an error instead of the text, so what was typed is not returned.
  EXPECT_EQ(typed.Status(), EFI_UNSUPPORTED);
}

}  // namespace
}  // namespace foyer::test
