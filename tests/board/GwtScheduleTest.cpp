// The weekly internet-access schedule: its editor over the Tools tab, and the variable that keeps it.
#include <climits>
#include <cstring>
#include <gmock/gmock.h>

#include "board/gwt/GwtScheduleDialog.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

using Days = std::array<uint32_t, 7>;

constexpr std::u16string_view ItemPrompt = u"GWT(Gatewatch)";

Bytes AsBytes(const Days& days) {
  Bytes bytes(sizeof(days));
  std::memcpy(bytes.data(), days.data(), sizeof(days));
  return bytes;
}

Days StoredSchedule(const Machine& pc) {
  const Bytes bytes = pc.Nvram.Get(ScheduleVariableName, SetupVariableGuid);
  Days days = {};
  EXPECT_EQ(bytes.size(), sizeof(days));
  std::memcpy(days.data(), bytes.data(), std::min(bytes.size(), sizeof(days)));
  return days;
}

bool ShowsEditor();

/// A machine whose NVRAM holds this schedule, in setup with the editor open.
void OpenWith(Machine& pc, const Days& stored) {
  pc.Nvram.Set(ScheduleVariableName, SetupVariableGuid, AsBytes(stored));
  pc.EnterSetup().Open(u"Tools").Open(ItemPrompt);
  ASSERT_TRUE(ShowsEditor());
}

/// Ok by keyboard, then F10.
void AcceptAndSave(Machine& pc) { pc.Press(Key::Tab).Press(Key::Enter).Press(Key::F10).Answer(u"Yes"); }

/// Where the grid's parts are on the screen, from the layout that the editor uses in this mode.
struct Grid {
  const GwtScheduleLayout& Layout;
  Point Origin;

  static Grid OnScreen() {
    const bool wide = gGraphicsScreen.Width == 1920;
    const GwtScheduleLayout& layout = wide ? GwtLayout1920 : GwtLayout1024;
    const ScreenLayout& screen = ActiveLayout();
    const int width = layout.LabelColumnWidth + 2 * layout.Border + 24 * layout.CellWidth;
    const Point origin = {screen.DialogPosition.X + (screen.DialogSize.Width - width) / 2,
                          screen.DialogPosition.Y + layout.GridTop};
    return {layout, origin};
  }
  int Left() const { return Origin.X + Layout.Border + Layout.LabelColumnWidth; }
  int Top() const { return Origin.Y + Layout.Border + Layout.HalfDayHeight + Layout.HourNumberHeight; }
  Rect Cell(int day, int hour) const {
    return {Left() + hour * Layout.CellWidth, Top() + day * Layout.CellHeight, Layout.CellWidth, Layout.CellHeight};
  }
  Point Label(int day) const { return {Origin.X + Layout.Border + 5, Cell(day, 0).Center().Y}; }
  Point Header(int hour) const { return {Cell(0, hour).Center().X, Top() - Layout.HourNumberHeight / 2}; }
  Point OkButton() const {
    const ScreenLayout& screen = ActiveLayout();
    const Extent size = Layout.ButtonSize;
    const int x = screen.DialogPosition.X + (screen.DialogSize.Width - 2 * size.Width - Layout.ButtonGap) / 2;
    return {x + size.Width / 2, screen.DialogPosition.Y + Layout.ButtonsTop + size.Height / 2};
  }
  Rect Area() const {
    return {Origin.X, Origin.Y, Left() + 24 * Layout.CellWidth + Layout.Border - Origin.X,
            Top() + 7 * Layout.CellHeight + Layout.Border - Origin.Y};
  }
};

/// The legend, in the size of the layout of the screen's mode.
bool ShowsEditor() {
  const int height = Grid::OnScreen().Layout.LabelFont.Height;
  return FindText(u"means internet access is restricted.", {.FontHeight = height}).has_value();
}

TEST(GwtSchedule, KeysEditExactlyTheBitsOfTheirPlace) {
  constexpr uint32_t High = 0xAB000000;
  constexpr uint32_t Hour5 = 1U << 5;
  constexpr uint32_t Hour7 = 1U << 7;
  struct Case {
    const char* Story;
    Days Stored;
    std::vector<Keystroke> Keys;
    Days Expected;
  };
  const Case cases[] = {
      {"the first toggle of a day fills it even when full; the next clears it",
       {0, 0x00FFFFFF, 0, 0, 0, 0, 0},
       {Key::Down, Key::Enter, Key::Enter},
       {0, 0, 0, 0, 0, 0, 0}},
      {"a whole day is written with its high bits",
       {0, 0, High | Hour5, 0, 0, 0, 0},
       {Key::Down, Key::Down, Key::Enter},
       {0, 0, 0x00FFFFFF, 0, 0, 0, 0}},
      {"a cell flips its bit and keeps the high ones; Left from a name wraps to the last hour",
       {High | Hour5, 0, 0, 0, 0, 0, 0},
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Enter, Key::Left, Key::Left,
        Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Enter},
       {High | 1U << 23, 0, 0, 0, 0, 0, 0}},
      {"Enter on an hour's number flips it in each day on its own",
       {High, Hour5, 0, 0, 0, 0, 0},
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Up, Key::Enter},
       {High | Hour5, 0, Hour5, Hour5, Hour5, Hour5, Hour5}},
      {"Up and Down pass through the hour's number from one end of the week to the other",
       {},
       {Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Up,
        Key::Up, Key::Enter, Key::Down, Key::Down, Key::Enter},
       {Hour7, 0, 0, 0, 0, 0, Hour7}},
      {"the day names wrap around the week, and Right from the last hour comes back to the name",
       {},
       {Key::Up, Key::Enter, Key::Left, Key::Right, Key::Down, Key::Enter},
       {0x00FFFFFF, 0, 0, 0, 0, 0, 0x00FFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Story);
    Machine pc;
    OpenWith(pc, c.Stored);
    for (const Keystroke& key : c.Keys) pc.Press(key);
    AcceptAndSave(pc);
    EXPECT_THAT(StoredSchedule(pc), testing::ElementsAreArray(c.Expected));
  }
}

TEST(GwtSchedule, ThePointerEditsInEveryModeAndTakesTheLayoutOfIt) {
  constexpr uint32_t Hour5 = 1U << 5;
  const Resolution modes[] = {{1024, 768}, {1920, 1080}, {1920, 1200}, {1280, 1024}};
  for (const Resolution& mode : modes) {
    SCOPED_TRACE(testing::Message() << mode);
    Machine pc;
    pc.Display.UseMonitor(mode.Width, mode.Height);
    pc.Display.Modes.resize(1);
    OpenWith(pc, {Hour5, Hour5, Hour5, 0, Hour5, Hour5, Hour5 | 0x00FFFFFF});
    const Grid grid = Grid::OnScreen();
    // The first click on an hour fills the missing day, the second clears it everywhere.
    pc.Click(grid.Header(5)).Click(grid.Header(5));
    pc.Click(grid.Label(6)).Click(grid.Cell(0, 13).Center()).Click(grid.Cell(3, 23).Center());
    pc.Click(grid.OkButton()).Press(Key::F10).Answer(u"Yes");
    EXPECT_THAT(StoredSchedule(pc), testing::ElementsAre(1U << 13, 0, 0, 1U << 23, 0, 0, 0x00FFFFFF));
  }
}

TEST(GwtSchedule, AButtonWithTheFocusTakesTheKeysFromTheGridButNotThePointer) {
  Machine pc;
  OpenWith(pc, {});
  const Grid grid = Grid::OnScreen();
  // With Ok focused, Down does nothing to the grid; the pointer still marks a cell, where the cursor then is.
  pc.Press(Key::Tab).Press(Key::Down).Press(Key::Down);
  pc.MoveMouse(grid.Cell(1, 3).Center()).Click(grid.Cell(1, 3).Center());
  // Ok, Cancel, and back to that cell; from there to Sunday's name.
  pc.Press(Key::Tab).Press(Key::Tab).Press(Key::Tab);
  pc.Press(Key::Left, 4).Press(Key::Up).Press(Key::Enter);
  AcceptAndSave(pc);
  EXPECT_THAT(StoredSchedule(pc), testing::ElementsAre(0x00FFFFFF, 1U << 3, 0, 0, 0, 0, 0));
}

TEST(GwtSchedule, OnlyOkHandsTheScheduleToTheSaveAndOnlySavingStoresIt) {
  struct Case {
    const char* Story;
    std::vector<Keystroke> Leave;
    std::vector<Keystroke> Then;
    uint32_t Sunday;
  };
  const Case cases[] = {
      {"the close button", {}, {Key::F10}, 0},
      {"Esc", {Key::Esc}, {Key::F10}, 0},
      {"Cancel", {Key::Tab, Key::Tab, Key::Enter}, {Key::F10}, 0},
      {"Ok, then discarding", {Key::Tab, Key::Enter}, {Key::F7}, 0},
      {"Ok, then saving", {Key::Tab, Key::Enter}, {Key::F10}, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Story);
    Machine pc;
    OpenWith(pc, {});
    pc.Press(Key::Enter);
    const ScreenLayout& screen = ActiveLayout();
    if (c.Leave.empty()) pc.Click(screen.DialogPosition + screen.DialogCloseButton.Area.Center());
    for (const Keystroke& key : c.Leave) pc.Press(key);
    EXPECT_FALSE(ShowsEditor());
    for (const Keystroke& key : c.Then) pc.Press(key);
    pc.Answer(u"Yes");
    if (!pc.WasReset()) pc.Press(Key::F10).Answer(u"Yes");
    EXPECT_EQ(StoredSchedule(pc)[0], c.Sunday);
  }
}

TEST(GwtSchedule, OpensTwiceOverTheSamePageAndShowsThePendingEdit) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Focus(ItemPrompt);
  const Rect page = Rect::At(ActiveLayout().DialogPosition, ActiveLayout().DialogSize);
  const auto before = pc.Display.Capture(page.X, page.Y, page.Width, page.Height);
  pc.Press(Key::Enter).Press(Key::Enter).Press(Key::Tab).Press(Key::Enter);
  EXPECT_EQ(pc.Display.Capture(page.X, page.Y, page.Width, page.Height), before);

  pc.Press(Key::Enter);
  const Grid grid = Grid::OnScreen();
  const Rect sunday = grid.Cell(0, 4);
  const Rect monday = grid.Cell(1, 4);
  EXPECT_NE(pc.Display.Capture(sunday.X + 1, sunday.Y + 1, sunday.Width - 2, sunday.Height - 2),
            pc.Display.Capture(monday.X + 1, monday.Y + 1, monday.Width - 2, monday.Height - 2))
      << "Sunday's mark";
  pc.Press(Key::Esc);
  EXPECT_EQ(pc.Display.Capture(page.X, page.Y, page.Width, page.Height), before);
  EXPECT_EQ(pc.FocusedRow(), ItemPrompt);
}

TEST(GwtSchedule, WithoutThePendingCopyItOpensEmptyAndClosesAsUsual) {
  Machine pc;
  OpenWith(pc, {});
  const Rect area = Grid::OnScreen().Area();
  const auto empty = pc.Display.Capture(area.X, area.Y, area.Width, area.Height);
  pc.Press(Key::Esc);

  // Outside a form callback the browser gives no pending values, and the memory that would hold them is dirty.
  const auto* protocol = LocateProtocol<GwtScheduleProtocol>();
  ASSERT_NE(protocol, nullptr);
  EFI_STATUS status = EFI_NOT_STARTED;
  pc.Run([&] { status = protocol->ShowGwtScheduleDialog(0); });
  EXPECT_EQ(pc.Display.Capture(area.X, area.Y, area.Width, area.Height), empty);
  pc.Press(Key::Tab).Press(Key::Enter);
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_TRUE(pc.HasReturned());
}

/// The bounds of the pixels of this colour.
Rect FindColor(const Machine& pc, Color color) {
  const Resolution size = pc.Display.Size();
  const std::vector<uint32_t> shown = pc.Display.Capture();
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != color) continue;
    const int x = int(i % size.Width), y = int(i / size.Width);
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  }
  return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

TEST(GwtSchedule, TheHintOfACellOpensWhereTheGridHasRoom) {
  constexpr Color HintEdge = 0x0094E1;
  struct Case {
    int Day, Hour;
    bool Right, Below;
    std::u16string_view DayName, Hours;
  };
  const Case cases[] = {{1, 5, true, true, u"Mon", u"05 AM ~ 06 AM."},
                        {0, 0, true, true, u"Sun", u"00 AM ~ 01 AM."},
                        {6, 23, false, false, u"Sat", u"23 PM ~ 00 AM."},
                        {5, 22, false, false, u"Fri", u"22 PM ~ 23 PM."}};
  Machine pc;
  OpenWith(pc, {});
  const Grid grid = Grid::OnScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Day << " " << c.Hour);
    const Rect cell = grid.Cell(c.Day, c.Hour);
    pc.MoveMouse(cell.Center());
    const Rect hint = FindColor(pc, HintEdge);
    ASSERT_FALSE(hint.Empty());
    EXPECT_EQ(hint.X > cell.Center().X, c.Right);
    EXPECT_EQ(hint.Y > cell.Center().Y, c.Below);
    EXPECT_TRUE(hint.Intersect(grid.Area()) == hint) << "inside the grid";
    // It names the cell's day, then its hour.
    const TextSearch inHint = {.Within = hint, .FontHeight = grid.Layout.HintFont.Height};
    const auto day = FindText(c.DayName, inHint);
    const auto hours = FindText(c.Hours, inHint);
    ASSERT_TRUE(day && hours);
    EXPECT_LT(day->Area.Right(), hours->Area.X);
    EXPECT_TRUE(IsCloseTo(hours->Ink, 0xF5F5F5));
  }
}

TEST(GwtSchedule, AnyAllocationMayFailAsItOpensAndSetupGoesOnWithNothingLeftBehind) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Focus(ItemPrompt);
  // Once, for the pictures and glyphs that the screen keeps.
  pc.Press(Key::Enter).Press(Key::Esc);
  const Census before = pc.TakeCensus();
  size_t nth = 0;
  for (bool struck = true; struck;) {
    const size_t mark = pc.Pool.Allocations();
    pc.Pool.Failure.At(++nth);
    pc.Press(Key::Enter);
    struck = pc.Pool.Failure.Struck();
    pc.Pool.Failure.Never();
    if (ShowsEditor()) pc.Press(Key::Esc);
    ASSERT_EQ(pc.FocusedRow(), ItemPrompt) << "after failure " << nth;
    // The page's clock and the glyph cache may have changed the size of their blocks, but not their number.
    const Census after = pc.TakeCensus();
    ASSERT_EQ(std::tie(after.PoolBlocks, after.Protocols, after.Events),
              std::tie(before.PoolBlocks, before.Protocols, before.Events))
        << "after failure " << nth << pc.Pool.LeaksSince(mark);
  }
  EXPECT_GT(nth, 10U);
}

TEST(GwtSchedule, AtRestItSendsNothingButTheClock) {
  Machine pc;
  OpenWith(pc, {0x00FFFFFF, 0, 0, 0, 0, 0, 0});
  pc.MoveMouse(Grid::OnScreen().Cell(2, 7).Center()).Wait(0.5);
  pc.Display.Blts.clear();
  pc.Wait(3);
  const Rect window = Rect::At(ActiveLayout().DialogPosition, ActiveLayout().DialogSize);
  for (const BltRecord& blt : pc.Display.Blts) {
    const Rect sent = {int(blt.X), int(blt.Y), int(blt.Width), int(blt.Height)};
    EXPECT_TRUE(sent.Intersect(window).Empty()) << blt;
  }
}

}  // namespace
}  // namespace foyer::test
