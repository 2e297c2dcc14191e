// The message box with a picture, which the board's features ask their longer questions with.
#include <gmock/gmock.h>

#include "core/post/TextCells.h"
#include "graphics/screen/FixedLayers.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "ui/popups/PictureMessageBox.h"

namespace foyer::test {
namespace {

std::u16string NumberedLines(int count) {
  std::u16string text;
  for (int line = 1; line <= count; ++line) text += u"Line " + std::u16string(1, u'@' + line) + u"\n";
  return text;
}

class PictureBox : public testing::Test {
 protected:
  PictureBox() { pc.EnterSetup(); }

  Machine& Ask(uint8_t type, std::u16string text = u"Apply the new memory timings?",
               std::optional<std::u16string> header = std::nullopt) {
    answer = 9;
    status = EFI_NOT_STARTED;
    return pc.Run([=, this] {
      status = ShowPictureMessageBox(u"Memory", text.c_str(), header ? header->c_str() : nullptr, &answer, 0, type);
    });
  }

  Machine pc;
  uint16_t answer = 9;
  EFI_STATUS status = EFI_NOT_STARTED;
};

TEST_F(PictureBox, OpensOnTheSecondButtonAndKeysMoveTheFocus) {
  const std::tuple<uint8_t, std::vector<Key>, uint16_t> cases[] = {
      {2, {Key::Enter}, 0},
      {2, {Key::Esc}, 0},
      {2, {Key::Left, Key::Enter}, 1},
      {2, {Key::Left, Key::Esc}, 0},
      {3, {Key::Tab, Key::Enter}, 1},
      {3, {Key::Tab, Key::Tab, Key::Enter}, 0},
      {4, {Key::Left, Key::Right, Key::Enter}, 0},
      {1, {Key::Enter}, 1},
      {0x21, {Key::Enter}, 1},
  };
  for (const auto& [type, keys, expected] : cases) {
    Ask(type);
    for (const Key key : keys) {
      EXPECT_EQ(status, EFI_NOT_STARTED);
      pc.Press(key);
    }
    EXPECT_EQ(status, EFI_SUCCESS);
    EXPECT_EQ(answer, expected) << int{type};
  }
}

TEST_F(PictureBox, EachTypeShowsItsButtonsAndTheMouseAnswers) {
  EXPECT_TRUE(Ask(3).Shows(u"Yes") && pc.Shows(u"No") && pc.Shows(u"Apply the new memory timings?"));
  pc.Click(u"Yes");
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(Ask(4).Shows(u"Update") && pc.Shows(u"Cancel"));
  pc.Click(u"Cancel");
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(Ask(1).Shows(u"Ok") && !pc.Shows(u"Cancel"));
  pc.Click(u"Ok");
  EXPECT_EQ(answer, 1);
  Ask(2).RightClick();
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(Ask(0).Shows(u"Ok"));
  pc.Press(Key::Left).Press(Key::Enter);
  EXPECT_EQ(answer, 1) << "without buttons Enter still answers by the focus";
}

TEST_F(PictureBox, ANullTextShowsNothingAndAClosedBoxLeavesNothingBehind) {
  const auto page = pc.Display.Capture(0, 0, 1024, 730);
  pc.Run([&] { status = ShowPictureMessageBox(u"Memory", nullptr, nullptr, &answer, 0, 2); });
  EXPECT_EQ(status, EFI_UNSUPPORTED);
  EXPECT_EQ(answer, 9);
  EXPECT_TRUE(pc.Display.Capture(0, 0, 1024, 730) == page);

  Ask(2, NumberedLines(40), u"BIOS 1.2 -> 1.3").Press(Key::Down, 3);
  EXPECT_EQ(gUiOpenWindowCount, 1U);
  pc.Press(Key::Esc);
  EXPECT_TRUE(pc.Display.Capture(0, 0, 1024, 730) == page);
  EXPECT_EQ(gUiOpenWindowCount, 0U);
}

TEST_F(PictureBox, ALongTextScrollsUnderTheHeader) {
  Ask(4, NumberedLines(11), u"Version 2.04");
  EXPECT_TRUE(pc.Shows(u"Version 2.04") && pc.Shows(u"Update Item(s) :"));
  EXPECT_TRUE(pc.Shows(u"Line A") && pc.Shows(u"Line J") && !pc.Shows(u"Line K"));
  pc.Press(Key::Down);
  EXPECT_TRUE(!pc.Shows(u"Line A") && pc.Shows(u"Line K"));
  pc.Press(Key::Down).Press(Key::Up, 5);
  EXPECT_TRUE(pc.Shows(u"Line A") && !pc.Shows(u"Line K"));
  pc.Press(Key::Esc);
}

TEST_F(PictureBox, TheLastLineThatFitsAddsNoScrollBarAndOneMoreNarrowsTheLines) {
  const std::u16string wide(50, u'w');
  const auto open = [](const std::u16string& text) {
    UiPictureMessageBox box;
    EXPECT_EQ(box.Initialize(u"Memory", text, std::nullopt, 0, 2), EFI_SUCCESS);
    return std::pair(box.Scrolls(), box.Lines().Total);
  };
  EXPECT_EQ(open(NumberedLines(13) + wide), std::pair(false, 14));
  EXPECT_EQ(open(NumberedLines(14) + wide), std::pair(true, 16)) << "the wide line breaks in two beside the bar";

  UiPictureMessageBox box;
  ASSERT_EQ(box.Initialize(u"Memory", NumberedLines(3), std::nullopt, 0, 2), EFI_SUCCESS);
  ActionRecord down = {.Kind = UiActionKind::Key, .Key = {.ScanCode = SCAN_DOWN}};
  EXPECT_EQ(box.HandleAction(down), EFI_SUCCESS);
  EXPECT_EQ(box.Lines().First, 0) << "a text that fits does not move";
}

TEST_F(PictureBox, AHugeTextFromAServerWrapsScrollsAndDragsToItsEnd) {
  std::u16string text = u"Beginning ";
  for (int word = 0; word < 3000; ++word) text += word % 7 == 0 ? std::u16string(300, u'x') + u" " : u"item ";
  Ask(2, text + u"Finish", u"A header that is a great deal wider than the picture that it is painted on, and wider");
  EXPECT_TRUE(pc.Shows(u"Beginning"));
  // The thumb is small; the pointer takes it at the top of the track and pulls it all the way down.
  pc.Drag({720, 321}, {720, 760});
  pc.Display.SavePng("/tmp/picture-huge2.png");
  EXPECT_TRUE(pc.Shows(u"Finish"));
  pc.Press({Key::Left, Key::Enter});
  EXPECT_EQ(answer, 1);
}

TEST(WrapTextCells, ContinuedLinesAreIndentedWithinTheWidthAndCutWordsAreNot) {
  Machine pc;
  pc.StartDriver();
  const std::tuple<std::u16string_view, size_t, size_t, std::u16string_view> cases[] = {
      {u"one two three four", 9, 2, u"one two\n  three\n  four\n"},
      {u"abcdefghij kl", 4, 2, u"abcd\nefgh\nij\n  kl\n"},
      {u"ab\r\ncd\r\n", 5, 2, u"ab\ncd\n"},
  };
  for (const auto& [text, cells, indent, expected] : cases) {
    const auto wrapped = WrapText(text, cells, indent);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->Text.View(), expected) << cells;
  }
}

}  // namespace
}  // namespace foyer::test
