// The power-on screen and the service through which other drivers write on it.
#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/PostManager.h"
#include "platform/protocols/SignOn.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Builds a record from its header and two lines that end in zero, the second being "Hint" in all
// cases.
Bytes SignOn(std::string_view first, uint8_t version = SignOnRecord::MinimumVersion) {
  SignOnRecord head = {.Version = version};
  // Copies at most the size of the field, so no terminator can spill into what follows.
  std::string_view(SignOnRecord::ValidSignature).copy(head.Signature, sizeof(head.Signature));
  return Join({Pack(head), Bytes(first.begin(), first.end()), {0}, Bytes{'H', 'i', 'n', 't', 0}});
}

TEST(SignOn, ShowsTheBoardsLinesWithNothingButTheVersionNumbers) {
  struct Case {
    std::optional<Bytes> Record;
    std::string Shown;
  };
  // An absent record brings up the built-in version line, whereas one that is too old or too short
  // shows nothing at all. Where the format is accepted, its numbers are filled in from 2, 16 and
  // 1242 in that order.
  const Case cases[] = {
      {SignOn("Board %x.%02x.%04x"), "Board 2.16.1242\nHint\n"},
      {SignOn("100%% v%d"), "100% v2\nHint\n"},
      // A line that asks for more than the numbers is shown as it stands.
      {SignOn("Board %s %x %x %x %x"), "Board %s %x %x %x %x\nHint\n"},
      {SignOn("Board %x %n"), "Board %x %n\nHint\n"},
      // However wide it asks the numbers to be, the line stays within its room.
      {SignOn("v%0999x"), "v" + std::string(15, '0') + "\nHint\n"},
      {SignOn("Old", 1), ""},
      {Bytes{'$', 'S', 'G'}, ""},
      {{}, "Version 2.16.1242.\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Shown);
    Machine pc;
    // Without the board's identity there is no banner under the sign-on.
    pc.Without("BoardIdentity");
    // An empty optional means that the volume has no such file, which is not the same as a file
    // with a bad record.
    if (test.Record) {
      pc.Volume.PutFreeform(SignOnFileGuid, SignOnSectionGuid, *test.Record);
    } else {
      pc.Volume.Hide(SignOnFileGuid);
    }
    pc.StartDriver();
    std::string rows;
    // Skips empty rows, so the comparison does not depend on where on the screen the lines stand.
    for (size_t row = 0; row < pc.Text.Extent().Rows; ++row) {
      if (!pc.Text.Row(row).empty()) rows += pc.Text.Row(row) + "\n";
    }
    EXPECT_EQ(rows, test.Shown);
  }
}

// Needs a driver that has been started on the machine, since the service is looked up among the
// installed protocols.
PostManagerProtocol& PostManager() {
  auto* service = LocateProtocol<PostManagerProtocol>();
  EXPECT_NE(service, nullptr);
  return *service;
}

TEST(PostManager, MessagesStandSideBySideWrapAndScroll) {
  Machine pc;
  pc.PowerOn();
  PostManagerProtocol& post = PostManager();
  UINTN column = 0;
  UINTN row = 0;
  ASSERT_EQ(post.GetCursor(&column, &row), EFI_SUCCESS);
  // Kept apart because the next GetCursor overwrites row.
  const UINTN first = row;
  EXPECT_EQ(post.ShowPostMessageEx(u"abc", PostMessageMode::NoLineFeed), EFI_SUCCESS);
  // An unknown mode is refused without writing, so "def" is missing from the row and the cursor
  // stands at column 6.
  EXPECT_EQ(post.ShowPostMessageEx(u"def", PostMessageMode{2}), EFI_UNSUPPORTED);
  EXPECT_EQ(post.ShowPostMessageEx(u"ghi", PostMessageMode::NoLineFeed), EFI_SUCCESS);
  post.GetCursor(&column, &row);
  EXPECT_EQ(column, 6u);
  EXPECT_EQ(pc.Text.Row(first), "abcghi");

  // A long line goes on in the next row, and the window scrolls once the cursor is below it.
  const std::u16string longLine(200, u'x');
  EXPECT_EQ(post.ShowPostMessage(longLine.c_str()), EFI_SUCCESS);
  // With 80 columns, for example, the 200 characters split into 74 after "abcghi", 80 in the next
  // row and 46 in the third.
  const size_t columns = pc.Text.Extent().Columns;
  EXPECT_EQ(pc.Text.Row(first), "abcghi" + std::string(columns - 6, 'x'));
  EXPECT_EQ(pc.Text.Row(first + 1), std::string(columns, 'x'));
  EXPECT_EQ(pc.Text.Row(first + 2), std::string(200 - (columns - 6) - columns, 'x'));
  const size_t last = pc.Text.Extent().Rows - 1;
  ASSERT_EQ(post.SetCursor(0, last), EFI_SUCCESS);
  post.ShowPostMessage(u"one");
  post.ShowPostMessage(u"two");
  // The scroll waits for the next text. If it came with the line feed after each message, "two"
  // would end up one row higher.
  EXPECT_EQ(pc.Text.Row(last - 1), "one");
  EXPECT_EQ(pc.Text.Row(last), "two");

  // Columns and rows count from zero, so the extent itself is the first position outside.
  EXPECT_EQ(post.SetCursor(columns, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(post.SetCursor(0, last + 1), EFI_UNSUPPORTED);
  EXPECT_EQ(post.GetCursor(nullptr, &row), EFI_INVALID_PARAMETER);
}

TEST(PostManager, ColoursOfMessagesAndEscapesReachTheConsole) {
  Machine pc;
  pc.PowerOn();
  PostManagerProtocol& post = PostManager();
  // The low four bits are the text colour, 0xE for yellow, and the high ones the background, 1 for
  // blue.
  constexpr uint8_t YellowOnBlue = 0x1E;
  EXPECT_EQ(post.SetPostAttribute(YellowOnBlue), EFI_SUCCESS);
  uint8_t attribute = 0;
  EXPECT_EQ(post.GetPostAttribute(&attribute), EFI_SUCCESS);
  EXPECT_EQ(attribute, YellowOnBlue);
  ASSERT_EQ(post.SetCursor(0, 20), EFI_SUCCESS);
  // The escape sequence takes up no cells, so the 'c' lands in column 2. It asks for red on black,
  // and as black is 0 the attribute is EFI_RED alone.
  post.ShowPostMessage(u"ab\x1b[0;31;40mc");
  EXPECT_EQ(pc.Text.Row(20), "abc");
  EXPECT_EQ(pc.Text.At(0, 20).Attribute, YellowOnBlue);
  EXPECT_EQ(pc.Text.At(2, 20).Attribute, EFI_RED);
}

TEST(PostManager, AnswersItsPhaseAndRefusesWhatDoesNotFitIt) {
  Machine pc;
  std::vector<PostStatus> phases;
  EFI_STATUS earlyMenu = EFI_SUCCESS;
  // Catches the service right after the driver's entry, a phase that is over by the time PowerOn
  // returns.
  pc.AfterEntry([&] {
    phases.push_back(PostManager().GetPostStatus());
    uint16_t selection = 0;
    earlyMenu = PostManager().ShowMenu(nullptr, 1, 0, nullptr, 0, &selection);
  });
  pc.PowerOn();
  PostManagerProtocol& post = PostManager();
  phases.push_back(post.GetPostStatus());
  EXPECT_EQ(earlyMenu, EFI_NOT_READY);
  // A bar of zero steps is refused, which leaves DrawProgressBar below with no bar to advance.
  EXPECT_EQ(post.InitProgressBar(0, 0, 105, 10, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(post.DrawProgressBar(), EFI_UNSUPPORTED);
  EXPECT_EQ(post.ShowQuietBootText(u"", 0, 0, ImageAlignment::LeftTop, 0, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(post.Reserved17(), EFI_UNSUPPORTED);

  pc.EnterSetup();
  phases.push_back(post.GetPostStatus());
  EXPECT_EQ(post.ShowPostMessage(u"late"), EFI_UNSUPPORTED);
  // Looks through the transcript and not just the current screen, so text that was soon painted
  // over would be found too.
  EXPECT_THAT(pc.Text.Transcript, Not(HasSubstr("late")));
  EXPECT_EQ(phases, (std::vector{PostStatus::TextScreen, PostStatus::Waiting, PostStatus::InSetup}));
}

TEST(PostManager, WithoutAConsoleNothingIsShown) {
  Machine pc;
  pc.Consoles = ConsoleArrival::Never;
  pc.StartDriver();
  PostManagerProtocol& post = PostManager();
  EXPECT_EQ(post.ShowPostMessage(u"x"), EFI_NOT_READY);
  uint8_t selection = 0;
  EXPECT_EQ(post.ShowMessageBox(u"t", u"m", 0, &selection), EFI_NOT_READY);
  // With a console this call answers EFI_UNSUPPORTED, so the missing console is noticed before
  // anything else.
  EXPECT_EQ(post.Reserved17(), EFI_NOT_READY);
}

// The board's one setting serves both: any start page but the first also asks for the console's full-HD text mode.
TEST(TextConsole, AfterSetupAnyStartPageButTheFirstTakesTheFullHdTextMode) {
  for (const uint8_t page : {0, 5}) {
    SCOPED_TRACE(page);
    Machine pc;
    pc.Text.Modes.push_back({240, 56, 1920, 1080});
    // Creates the stored setup that is changed below. The second power-on then starts with the
    // changed page.
    pc.PowerOn();
    SetupVariable setup = pc.StoredSetup();
    setup.StartPage = page;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    pc.PowerOn().EnterSetup().Press(Key::Esc).Answer(u"Yes");
    // The mode added above has number 4. For page 0 any other mode will do, as both sides are
    // compared as true or false.
    EXPECT_EQ(pc.Text.Mode().Mode == 4, page != 0) << pc.Text.Mode().Mode;
  }
}

}  // namespace
}  // namespace foyer::test
