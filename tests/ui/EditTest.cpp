// Numbers and texts typed in place, ordered lists, and reset buttons.
#include "tests/support/ScreenText.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

class Edits : public ShownForms {
 protected:
  /// Types into a row and presses Enter, then leaves the row, whose value is shown plainly once it has no focus.
  Machine& Enter(std::u16string_view prompt, std::u16string_view text) {
    return pc.Focus(prompt).Type(text).Press(Key::Enter).Focus(u"Elsewhere");
  }
  void AddElsewhere() { Switch(page, "Elsewhere", 60); }
};

/// A prompt that tunes its row with a brace escape.
std::string Escaped(char command, unsigned number, const std::string& prompt) {
  return std::string("\x1B{") + command + std::to_string(number) + '#' + prompt;
}

TEST_F(Edits, ANumberKeepsToItsRangeAndStep) {
  page.Numeric("Stepped", store.At(0, 1)).Range(3, 200, 5);
  page.Numeric("Hex", store.At(2, 2)).Range(0, 0xFFF0).Display(EFI_IFR_DISPLAY_UINT_HEX);
  page.Numeric("Signed", store.At(4, 1)).Range(0x9C, 100, 10).Display(EFI_IFR_DISPLAY_INT_DEC).Id(6).Interactive();
  AddElsewhere();
  Show();
  EXPECT_TRUE(Enter(u"Stepped", u"15").ShowsValue(u"Stepped", u"13"));
  // A letter does not begin an edit of a decimal, and so cannot turn into the minimum.
  EXPECT_TRUE(Enter(u"Stepped", u"x").ShowsValue(u"Stepped", u"13"));
  pc.Focus(u"Stepped").Type(u"250").Press(Key::Enter);
  pc.Display.SavePng("/tmp/ctl_t.png");
  EXPECT_TRUE(pc.Shows(u"Invalid input, auto adjusted!"));
  EXPECT_TRUE(pc.Focus(u"Elsewhere").ShowsValue(u"Stepped", u"198"));

  EXPECT_TRUE(Enter(u"Hex", u"AbCg").ShowsValue(u"Hex", u"abc"));
  // The sign is typed once an edit has begun; before that, - steps down. Home would commit.
  driver.Calls.clear();
  pc.Focus(u"Signed").Type(u"15").Press({Key::Left, Key::Left}).Type(u"-").Press(Key::Enter);
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 6 = 236", "CHANGED 6 = 236"));
  pc.Press(u'+', 13);
  EXPECT_THAT(std::span(Saved()).first(5), ElementsAre(198, 0, 0xBC, 0x0A, 100));
}

TEST_F(Edits, PlusAndMinusStepWithinTheRangeAndTellTheDriverHow) {
  page.Numeric("Level", store.At(0, 1)).Range(0, 10, 4).Id(5).Interactive();
  Show();
  driver.Calls.clear();
  pc.Focus(u"Level").Press(u'+', 3).Press(u'-');
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 5 = 4", "CHANGED 5 = 4", "CHANGING 5 = 8", "CHANGED 5 = 8",
                                        "CHANGING 5 = 4", "CHANGED 5 = 4"));
}

TEST_F(Edits, EscapeBringsBackTheTextFromBeforeTheEdit) {
  page.Numeric("Count", store.At(0, 1)).Range(0, 99);
  page.String("Name", store.At(8, 16));
  AddElsewhere();
  driver.Block[0] = 42;
  Show();
  EXPECT_TRUE(pc.Focus(u"Count").Type(u"7").Press(Key::Esc).Focus(u"Elsewhere").ShowsValue(u"Count", u"42"));
  EXPECT_TRUE(Enter(u"Name", u"Disk").ShowsValue(u"Name", u"Disk"));
  EXPECT_TRUE(pc.Focus(u"Name").Press({Key::Backspace, Key::Esc}).Focus(u"Elsewhere").ShowsValue(u"Name", u"Disk"));
  // Leaving the row commits what was typed.
  EXPECT_TRUE(pc.Focus(u"Name").Press(Key::End).Type(u"s").Press(Key::Up).ShowsValue(u"Name", u"Disks"));
}

TEST_F(Edits, AutoFixedPointAndWarningComeFromThePrompt) {
  page.Numeric(Escaped('a', 1, Escaped('f', 2, Escaped('w', 200, "Voltage"))), store.At(0, 2))
      .Range(0, 250)
      .Default(120);
  AddElsewhere();
  driver.Block[0] = 120;
  EXPECT_TRUE(Show().Focus(u"Elsewhere").ShowsValue(u"Voltage", u"Auto"));
  const auto plain = Enter(u"Voltage", u"1.5").Display.Capture(490, 162, 176, 28);
  EXPECT_TRUE(Enter(u"Voltage", u"auto").ShowsValue(u"Voltage", u"Auto"));
  // Over the threshold the same field is drawn in another colour.
  EXPECT_FALSE(Enter(u"Voltage", u"2.2").Display.Capture(490, 162, 176, 28) == plain);
  EXPECT_TRUE(Enter(u"Voltage", u"1.5").Display.Capture(490, 162, 176, 28) == plain);
  Enter(u"Voltage", u"2.2");
  EXPECT_THAT(std::span(Saved()).first(2), ElementsAre(220, 0));
}

TEST_F(Edits, ATextNeverOutgrowsItsFieldAndAReadOnlyOneIsNotTyped) {
  page.String("Tag", store.At(0, 8));
  page.String("Serial", store.At(8, 8)).ReadOnly();
  AddElsewhere();
  driver.Block[8] = 'S';
  Show();
  EXPECT_TRUE(Enter(u"Tag", u"ABCDEF").ShowsValue(u"Tag", u"ABC"));
  pc.Focus(u"Serial").Type(u"XY").Press({Key::Backspace, Key::Enter});
  EXPECT_THAT(std::span(Saved()).first(10), ElementsAre('A', 0, 'B', 0, 'C', 0, 0, 0, 'S', 0));
}

TEST_F(Edits, AnOrderedListIsReorderedInItsListAndCommittedOnClosing) {
  page.OrderedList("Order", store.At(0, 3)).Options({"Disk", "Network", "Card"}, 1).Interactive().Id(9);
  driver.Block[0] = 3, driver.Block[1] = 1, driver.Block[2] = 2;
  Show();
  EXPECT_TRUE(pc.ShowsValue(u"Order", u"Card"));
  driver.Calls.clear();
  // + on the first entry moves nothing; - takes "Card" to the end, and + brings "Network" to the front.
  pc.Focus(u"Order").Press({Key::Enter, u'+', u'-', u'-', Key::Up, u'+', Key::Esc});
  EXPECT_TRUE(pc.ShowsValue(u"Order", u"Network"));
  EXPECT_EQ(driver.Calls.size(), 2U) << "committed once";
  EXPECT_THAT(std::span(Saved()).first(4), ElementsAre(2, 1, 3, 0));
}

TEST_F(Edits, AnOrderedListIsAsWideAsTheOptionsItOffers) {
  // A hidden one-byte option leads the list; the list holds the two-byte values of the options it offers.
  const Bytes hidden = Join(
      {tools::Opcode(IfrOp::SuppressIf, {}, true), tools::Expression(true).Code,
       tools::Opcode(IfrOp::OneOfOption, Pack(forms.Token("Gone"), uint8_t{0}, EFI_IFR_TYPE_NUM_SIZE_8, uint8_t{9})),
       tools::Opcode(IfrOp::End)});
  page.OrderedList("Order", store.At(0, 6), 2).Raw(hidden).Options({"Disk", "Network", "Card"}, 1);
  driver.Block[0] = 2, driver.Block[2] = 3, driver.Block[4] = 1;
  Show();
  EXPECT_TRUE(pc.ShowsValue(u"Order", u"Network"));
  pc.Focus(u"Order").Press({Key::Enter, u'-', Key::Esc});
  EXPECT_THAT(std::span(Saved()).first(6), ElementsAre(3, 0, 2, 0, 1, 0));
}

TEST_F(Edits, AnOrderedListTakesTheFocusOnTheFirstClickAndOpensOnTheSecond) {
  AddElsewhere();
  page.OrderedList("Order", store.At(0, 3)).Options({"Disk", "Network", "Card"}, 1);
  Show();
  EXPECT_FALSE(pc.Click(u"Order").Shows(u"Network"));
  EXPECT_EQ(pc.FocusedRow(), u"Order");
  EXPECT_TRUE(pc.Click(u"Order").Shows(u"Network"));
}

TEST_F(Edits, AResetButtonGivesThePageItsDefaults) {
  forms.DefaultStore(EFI_HII_DEFAULT_CLASS_MANUFACTURING, "Manufacturing");
  page.Numeric("Count", store.At(0, 1)).Range(0, 99).Default(7).Default(9, EFI_HII_DEFAULT_CLASS_MANUFACTURING);
  page.ResetButton("Factory Values", EFI_HII_DEFAULT_CLASS_MANUFACTURING);
  page.ResetButton("Standard Values");
  Show();
  EXPECT_TRUE(pc.Shows(u"Factory Values") && pc.Shows(u"Standard Values"));
  EXPECT_TRUE(pc.Focus(u"Factory Values").Press(Key::Enter).ShowsValue(u"Count", u"9"));
  EXPECT_TRUE(pc.Focus(u"Standard Values").Press(Key::Enter).ShowsValue(u"Count", u"7"));
}

}  // namespace
}  // namespace foyer::test
