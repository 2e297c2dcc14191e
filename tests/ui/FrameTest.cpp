// Moving about a page's rows, by keyboard and by mouse. At 1024 x 768 sixteen rows are in view.
#include "graphics/screen/Screen.h"
#include "tests/support/ScreenText.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

// The clicks, drags and pixel samples on the bar use this one column, so a change in the width of
// the rows' area has to be followed here.
constexpr int BarX = 684;
constexpr Point UpArrow = {BarX, 175};
constexpr Point DownArrow = {BarX, 714};
constexpr Point TrackTop = {BarX, 200};

class Frame : public ShownForms {
 protected:
  /// "first-last focus", by the numbers of the rows that can be read and of the one that is lit.
  static std::string View() {
    // Only the first and the last of the rows found are reported, so a gap between them does not
    // show. A focus of 0 means that no row in view is lit.
    std::vector<int> seen;
    int lit = 0;
    for (int number = 1; number <= 40; ++number) {
      const std::string name = RowName(number);
      // The search keeps to a narrow strip at the left, where row names begin. The help text names
      // rows too, as "Help for Row 02" does, and must not be taken for a row.
      const auto row = FindText(std::u16string(name.begin(), name.end()), {{20, 150, 70, 590}, 0, BodyFont().Height});
      if (row) seen.push_back(number);
      if (row && row->Ground == Colors::Selection) lit = number;
    }
    if (seen.empty()) return "nothing";
    return std::to_string(seen.front()) + "-" + std::to_string(seen.back()) + " " + std::to_string(lit);
  }
};

TEST_F(Frame, KeysScrollByRowsAndByFullScreens) {
  AddRows(page, 1, 40);
  Show();
  // Each step goes on from where the one before left the view. PageDown from 2-17 moves sixteen
  // rows, to 18-33, and the next stops at 25-40 as there are 40 rows. PageUp puts the focus on the
  // first row in view: 25 less 16 is 9.
  const std::tuple<Key, int, const char*> steps[] = {
      {Key::Up, 1, "1-16 1"},         {Key::Down, 15, "1-16 16"},     {Key::Down, 1, "2-17 17"},
      {Key::PageDown, 1, "18-33 33"}, {Key::PageDown, 1, "25-40 40"}, {Key::Down, 1, "25-40 40"},
      {Key::PageUp, 1, "9-24 9"},     {Key::Up, 1, "8-23 8"},         {Key::PageUp, 1, "1-16 1"},
      {Key::End, 1, "25-40 40"},      {Key::Home, 1, "1-16 1"},
  };
  for (const auto& [key, times, view] : steps) {
    pc.Press(key, times);
    EXPECT_EQ(View(), view);
  }
  EXPECT_TRUE(pc.Press(Key::Down).Shows(u"Help for Row 02"));
  EXPECT_FALSE(pc.Shows(u"Help for Row 01"));
}

TEST_F(Frame, GrayRowsScrollIntoViewButNeverTakeTheFocus) {
  // The switch starts at 0, so both conditions hold: rows 2 to 20 are gray, 21 to 30 are hidden,
  // and row 31 comes right below row 20.
  const auto gray = Switch(page, "Row 01");
  AddRows(page.GrayOutIf(gray == 0), 2, 20);
  AddRows(page.SuppressIf(gray == 0), 21, 30);
  AddRows(page, 31, 31);
  Show();
  EXPECT_EQ(View(), "1-16 1");
  EXPECT_TRUE(IsCloseTo(FindText(u"Row 02")->Ink, Colors::DisabledText));
  pc.Press(Key::Down);
  // No row that can take the focus is within reach, so the view moves by one row. Row 1, which had
  // the focus, is now out of view, hence the 0.
  EXPECT_EQ(View(), "2-17 0");
  pc.Press(Key::Down, 4);
  // Five presses bring row 6 to the top. Rows 6 to 20 are fifteen, and row 31 is the sixteenth, so
  // it comes into view and takes the focus.
  EXPECT_EQ(View(), "6-31 31");
}

TEST_F(Frame, RowsThatVanishTakeTheFocusAndTheScrollBarWithThem) {
  // The first row and the last keep their value in the same byte.
  AddRows(page.SuppressIf(Switch(page, "Row 01", 40) == 1), 2, 40);
  Show();
  const uint32_t bar = pc.Display.Pixel(BarX, 400);
  // The focus is on row 40 when its new value hides rows 2 to 40, the changed row among them, so
  // the focus has to find its way back to row 1.
  pc.Press(Key::End).Press(u'+');
  EXPECT_EQ(View(), "1-1 1");
  EXPECT_NE(pc.Display.Pixel(BarX, 400), bar);
}

TEST_F(Frame, HomeAndEndGetPastASubtitleThatIsTallerThanTheFrame) {
  std::string tall;
  for (int line = 0; line < 60; ++line) tall += "line\n";
  AddRows(page, 1, 2);
  page.Subtitle(tall);
  AddRows(page, 3, 4);
  Show().Press(Key::End);
  EXPECT_EQ(View(), "3-4 4");
  // Three steps lead from row 4 to row 1, so four presses leave one at most for crossing the sixty
  // lines between rows 3 and 2.
  pc.Press(Key::Up, 4);
  EXPECT_EQ(View(), "1-2 1");
}

TEST_F(Frame, TheScrollBarFollowsArrowsClicksAndDrags) {
  AddRows(page, 1, 40);
  // The arrows move the focus as the keys do: from 1 to 2 to 3 and back to 2, with no need to
  // scroll.
  Show().Click(DownArrow).Click(DownArrow).Click(UpArrow);
  EXPECT_EQ(View(), "1-16 2");
  pc.Drag(TrackTop, {BarX - 200, 735});
  EXPECT_EQ(View(), "25-40 25") << "a drag goes on beside the bar, and stops at its end";
  // One click goes from row 25 to row 1, which is more than a page of sixteen.
  pc.Click(Point{BarX, 190});
  EXPECT_EQ(View(), "1-16 1");
  // 130 pixels at about thirteen a row make ten rows, so the view starts at 11 and takes the focus
  // from row 1, which is no longer in it.
  pc.Drag(TrackTop, TrackTop + Point{0, 130});
  EXPECT_EQ(View(), "11-26 11");
  // All 260 pixels would make twenty rows and lead to row 21. The view stops at 11 as the drag is
  // over before that.
  pc.Click(Point{BarX, 190}).Drag(TrackTop, {2, 460});
  EXPECT_EQ(View(), "11-26 11") << "a drag ends where the pointer leaves the rows";
  // A row's share of the track is about thirteen pixels.
  pc.Drag({BarX, 400}, {BarX, 394});
  EXPECT_EQ(View(), "11-26 11") << "a held thumb moves the view only by the rows that it is dragged, up as down";
  // 27 pixels down are two rows, so the view starts at 13 and pulls the focus there. 14 pixels up
  // are one row back, to 12, and row 13 keeps the focus as it is still in view.
  pc.Drag({BarX, 400}, {BarX, 427}).Drag({BarX, 430}, {BarX, 416});
  EXPECT_EQ(View(), "12-27 13");
}

TEST_F(Frame, TheWheelMovesTheFocusAndTakesThePointerAlong) {
  AddRows(page, 1, 40);
  Show().MoveMouse({300, 200}).Wheel(20);
  EXPECT_EQ(View(), "6-21 21");
  // The place is read only after the wheel has turned, since the pointer has been moved by then.
  // The click below lands on row 21 only if it went along with the focus.
  const Point pointer = {static_cast<int>(*gGraphicsScreen.Pointer.X), static_cast<int>(*gGraphicsScreen.Pointer.Y)};
  pc.Click(pointer).Pick(u"On").Wheel(-3);
  EXPECT_EQ(View(), "6-21 18");
  EXPECT_EQ(Saved()[21], 1);
}

TEST_F(Frame, AnInconsistentPageKeepsTheUserButCanBeMended) {
  const auto first = Switch(page, "First");
  Switch(page, "Second", 1);
  first.InconsistentIf(first == 1, "That will not do");
  // Plus sets First to 1, which makes the page inconsistent. F10 then brings up the message in
  // place of the question whether to save.
  Show().Press(u'+').Press(Key::F10);
  EXPECT_TRUE(pc.Shows(u"That will not do"));
  EXPECT_FALSE(pc.Answer(u"Ok").Shows(u"Save Changes and Exit"));
  EXPECT_TRUE(pc.Press(Key::Esc).Answer(u"Ok").IsIdle());
  // The message does not hold back the focus. Otherwise the user could not reach another row to
  // put things right.
  EXPECT_EQ(pc.Press(Key::Down).Answer(u"Ok").FocusedRow(), u"Second");
  EXPECT_FALSE(pc.MoveMouse({300, 170}).Shows(u"That will not do"));
  // Minus sets First back to 0, so the condition no longer holds and Esc leaves without a message
  // to answer.
  EXPECT_TRUE(pc.Press(Key::Up).Answer(u"Ok").Press(u'-').Press(Key::Esc).HasReturned());
}

}  // namespace
}  // namespace foyer::test
