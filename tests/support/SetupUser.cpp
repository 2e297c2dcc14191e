// The steps by which a test works the setup screen. They look at the page to find their way, and act only through the
// keyboard and the mouse.
#include <algorithm>
#include <gtest/gtest.h>

#include "browser/forms/Question.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/TextRuns.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "ui/application/Application.h"
#include "ui/widgets/Button.h"

namespace foyer::test {
namespace {

// Pick compares this for equality, without tolerance, because the ground is read from a bare pixel
// and not worked out from a blend.
constexpr Color ListHighlight = 0x1897A3;
/// More steps than any list or page in a test takes.
constexpr int MostSteps = 300;
/// Longer than the mouse driver waits for the second half of a double click.
constexpr double ClickPause = 0.35;

// Trims spaces at both ends, so an indented prompt compares equal to its bare name. A text of
// spaces alone gives an empty string.
std::u16string Plain(EFI_HII_HANDLE handle, EFI_STRING_ID token) {
  const String text = GetPlainText(HiiGetString(handle, token)).ValueOr();
  const size_t first = text.View().find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return std::u16string(text.View().substr(first, text.View().find_last_not_of(u' ') + 1 - first));
}

std::u16string Title(const UiPage& page) { return Plain(page.Record.HiiHandle, page.Record.TitleToken); }

std::u16string Prompt(const UiControl& row) {
  return Plain(row.Record.HiiHandle, ReadOpcode<EFI_IFR_STATEMENT>(row.Record.Opcode).Prompt);
}

// The pointers are borrowed from the current page, so callers look the rows up again after a key
// press. Without a page the list is empty.
std::vector<const UiControl*> ShownRows() {
  std::vector<const UiControl*> rows;
  if (UiPage* page = CurrentUiPage()) {
    for (const auto& row : page->MainFrame().Controls()) {
      if (row->IsShown()) rows.push_back(row.Get());
    }
  }
  return rows;
}

/// A subtitle may read the same as the row under it, but is never what a test means.
const UiControl* FindRow(std::u16string_view prompt) {
  for (const UiControl* row : ShownRows()) {
    if (row->Record.Type != ControlType::Subtitle && Prompt(*row) == prompt) return row;
  }
  return nullptr;
}

/// Whether the focus has to move down to get to the row.
bool IsBelowFocus(const UiControl* target) {
  // Whichever comes first in page order decides: the focus means down, the target means up. A null
  // target, or a page without either, gives down.
  for (const UiControl* row : ShownRows()) {
    if (row->Focused) return true;
    if (row == target) return false;
  }
  return true;
}

// Records a failure without ending the test and returns the machine, so the rest of a chain of
// calls still runs.
Machine& Stuck(Machine& pc, std::string_view what, std::u16string_view name) {
  ADD_FAILURE() << what << ' ' << testing::PrintToString(std::u16string(name)) << " on the page "
                << testing::PrintToString(pc.PageTitle()) << ", whose rows are " << testing::PrintToString(pc.Rows());
  return pc;
}

// The assertion leaves just this function. The test is marked as failed, and the calling step goes
// on.
void Feed(Point at, MouseControls controls = {}) {
  auto* mouse = LocateProtocol<MouseDriverProtocol>();
  ASSERT_NE(mouse, nullptr) << "the machine has no mouse";
  mouse->Input(mouse, at.X, at.Y, controls);
}

// The record points at the coordinates, and until it does the origin stands in for them.
Point PointerPosition() {
  const MousePointerRecord& pointer = gGraphicsScreen.Pointer;
  return pointer.X != nullptr ? Point{static_cast<int>(*pointer.X), static_cast<int>(*pointer.Y)} : Point{};
}

// Press and release follow each other without a pause, so two calls in a row make a double click.
void FeedClick(Point at) {
  Feed(at, {.Left = true});
  Feed(at);
}

}  // namespace

Machine& Machine::EnterSetup() {
  // Each step is skipped when its state is already reached, so a test may call this on a machine
  // that is off, starting or in setup.
  if (State() == RunState::Off) PowerOn();
  if (gUiApplication == nullptr) Press(Key::Delete);
  // The power-on screen looks for keys only twice a second.
  for (int tries = 0; tries < 4 && IsIdle() && !gGraphicsScreen.IsRunning(); ++tries) Wait(0.5);
  if (!gGraphicsScreen.IsRunning()) ADD_FAILURE() << "Del did not bring setup up";
  return *this;
}

Machine& Machine::Open(std::u16string_view name) {
  // A row wins over a tab of the same name.
  if (const UiControl* row = FindRow(name); row != nullptr) return Focus(name).Press(Key::Enter);
  // The title is read before the key is pressed, so a tab that is already open costs no key.
  // MaximumTabs + 1 titles are looked at before giving up.
  for (size_t tab = 0; tab <= MaximumTabs && CurrentUiPage() != nullptr; ++tab) {
    if (PageTitle() == name) return *this;
    Press(Key::Right);
  }
  return Stuck(*this, "there is no tab or row", name);
}

Machine& Machine::Focus(std::u16string_view prompt) {
  // The direction is settled once, before the first key.
  const bool down = IsBelowFocus(FindRow(prompt));
  for (int step = 0; step < MostSteps; ++step) {
    // Looked up again after each key, since the rows may have changed. A row that is gone or
    // grayed out ends the search at once instead of using up the steps.
    const UiControl* row = FindRow(prompt);
    if (row == nullptr || row->IsGrayedOut()) break;
    if (row->Focused) return *this;
    Press(down ? Key::Down : Key::Up);
  }
  return Stuck(*this, "the focus does not get to", prompt);
}

Machine& Machine::Choose(std::u16string_view prompt, std::u16string_view option) {
  return Focus(prompt).Press(Key::Enter).Pick(option);
}

Machine& Machine::Pick(std::u16string_view entry) {
  const auto isSelected = [entry] {
    const auto seen = FindTexts(entry, {.Margin = 3, .FontHeight = BodyFont().Height});
    return std::ranges::any_of(seen, [](const SeenText& text) {
      // Nothing else stands on the highlighted row.
      const Rect rest = {text.Area.Right() + 1, text.Area.Center().Y, 2 * BodyFont().Width, 1};
      // A strip one pixel high and two characters wide, just right of the text. A red channel
      // above 0x60 there means that more letters follow; the highlight's own red, 0x18, passes.
      const auto pixels = gGraphicsScreen.LastFlushed.View().Region(rest).Row(0);
      const Pixel* before = gGraphicsScreen.LastFlushed.View().Find({text.Area.X - 8, rest.Y});
      // The highlight has to begin within eight pixels of the text's left edge, so a text further
      // along a highlighted bar is not taken for the entry.
      return text.Ground == ListHighlight && before != nullptr && ColorDiffers(*before, ListHighlight) &&
             std::ranges::none_of(pixels, [](Pixel pixel) { return (pixel >> 16 & 0xFF) > 0x60; });
    });
  };
  // The list has come to an end when a key leaves the screen as it was, but for the clock.
  const auto picture = [] {
    // Stops above the clock, whose ticking would make two equal lists differ. Every second row is
    // enough to notice a moved highlight.
    const PixelView list = gGraphicsScreen.LastFlushed.View().Region({0, 0, INT16_MAX, ActiveLayout().ClockRect.Y});
    std::vector<Pixel> pixels;
    for (int y = 0; y < list.Height(); y += 2) pixels.insert(pixels.end(), list.Row(y).begin(), list.Row(y).end());
    return pixels;
  };
  // Down to the end and then up to the top covers the list from whichever entry is highlighted at
  // first. The entry is looked for before each key, so one that is already highlighted is taken at
  // once.
  for (const Key direction : {Key::Down, Key::Up}) {
    for (int step = 0; step < MostSteps; ++step) {
      if (isSelected()) return Press(Key::Enter);
      const auto before = picture();
      if (Press(direction); picture() == before) break;
    }
  }
  return Stuck(*this, "no open list has the entry", entry);
}

Machine& Machine::Answer(std::u16string_view label) {
  // The lit button is told by the colour of its label. That colour is derived from blended pixels,
  // so it is compared with a tolerance.
  const auto isLit = [label] {
    const auto seen = FindTexts(label, {.Margin = 3, .FontHeight = BodyFont().Height});
    return std::ranges::any_of(seen,
                               [](const auto& text) { return IsCloseTo(text.Ink, ButtonColors().TextHighlighted); });
  };
  // The focus may start on any button, so the keys sweep both ways. From the leftmost of a row
  // that stops at its ends, the buttons looked at are 0, 1, 0, 0, 0, 1, 2 and 3.
  for (const Key key : {Key::Right, Key::Left, Key::Left, Key::Left, Key::Right, Key::Right, Key::Right, Key::Right}) {
    if (isLit()) return Press(Key::Enter);
    Press(key);
  }
  return Stuck(*this, "no open box has the button", label);
}

Machine& Machine::MoveMouse(Point to) {
  // No button is held in this input, so it also releases one that was.
  Feed(to);
  return Settle();
}

Machine& Machine::Click(Point at) {
  // The pause keeps this click from pairing with an earlier one into a double click.
  MoveMouse(at).Wait(ClickPause);
  FeedClick(at);
  return Settle();
}

Machine& Machine::Click(std::u16string_view text) {
  const auto seen = FindText(text);
  return seen ? Click(seen->Area.Center()) : Stuck(*this, "the screen does not show", text);
}

Machine& Machine::DoubleClick(Point at) {
  MoveMouse(at).Wait(ClickPause);
  // The pause comes before the pair and none stands between its clicks, or they would count as two
  // single ones.
  FeedClick(at);
  FeedClick(at);
  return Settle();
}

Machine& Machine::RightClick() {
  Feed(PointerPosition(), {.Right = true});
  // Moving to the same place sends an input without buttons, which is the release.
  return MoveMouse(PointerPosition());
}

Machine& Machine::Drag(Point from, Point to) {
  MoveMouse(from);
  Feed(from, {.Left = true});
  // Goes through the midpoint with the button held, so setup sees a movement and not a jump: from
  // {100, 200} to {300, 240} by way of {200, 220}. The final MoveMouse lets go.
  for (const Point at : {Point{(from.X + to.X) / 2, (from.Y + to.Y) / 2}, to}) {
    Feed(at, {.Left = true});
    Settle();
  }
  return MoveMouse(to);
}

Machine& Machine::Wheel(int notches) {
  Feed(PointerPosition(), {.Wheel = static_cast<int16_t>(notches)});
  return Settle();
}

// Without a margin, a text inside a longer one counts as shown.
bool Machine::Shows(std::u16string_view text) const { return !FindTexts(text).empty(); }

std::u16string Machine::PageTitle() const { return CurrentUiPage() != nullptr ? Title(*CurrentUiPage()) : u""; }

std::vector<std::u16string> Machine::Rows() const {
  std::vector<std::u16string> prompts;
  for (const UiControl* row : ShownRows()) {
    // Subtitles are kept here, although FindRow passes over them.
    if (std::u16string prompt = Prompt(*row); !prompt.empty() && prompt != u"STR_LINE") prompts.push_back(prompt);
  }
  return prompts;
}

std::u16string Machine::FocusedRow() const {
  const UiControl* row = CurrentUiPage() != nullptr ? CurrentUiPage()->MainFrame().FocusedControl() : nullptr;
  return row != nullptr ? Prompt(*row) : u"";
}

std::vector<std::u16string> Machine::ReachableRows() {
  std::vector<std::u16string> reached;
  Press(Key::Home);
  // One step more than there are rows. A prompt that comes up again, because the focus came round
  // or two rows read the same, is listed once.
  for (size_t step = 0; step <= Rows().size(); ++step) {
    if (std::ranges::find(reached, FocusedRow()) == reached.end()) reached.push_back(FocusedRow());
    Press(Key::Down);
  }
  return reached;
}

bool Machine::ShowsValue(std::u16string_view prompt, std::u16string_view value) const {
  const UiControl* row = FindRow(prompt);
  if (row == nullptr) return false;
  // The label is found first so that the value is looked for to its right alone; otherwise a value
  // that also occurs in the prompt would match there.
  const auto label = FindText(prompt, {.Within = row->Bounds});
  if (!label) return false;
  const Rect rest = {label->Area.Right(), row->Bounds.Y, row->Bounds.Right() - label->Area.Right(), row->Bounds.Height};
  // The margin asks for two bare columns on both sides, against a match inside a longer value.
  return !FindTexts(value, {.Within = rest, .Margin = 2}).empty();
}

SetupVariable Machine::StoredSetup() const { return Nvram.As<SetupVariable>(SetupVariableName, SetupVariableGuid); }

}  // namespace foyer::test
