// The large window under the board's full-page screens.
#include <gmock/gmock.h>

#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "ui/ModalLoop.h"
#include "ui/popups/DialogWindow.h"

namespace foyer::test {
namespace {

constexpr Color EdgeColor = 0x085F72;

/// Where a click closes the window.
Point CloseButtonMiddle() {
  const ScreenLayout& layout = ActiveLayout();
  const Rect close = layout.DialogCloseButton.Area;
  return layout.DialogPosition + close.Origin() + Point{close.Width / 2, close.Height / 2};
}

/// The title's light pixels from its left edge to `right`. Its shadow keeps it from being read as plain text.
int TitlePixels(const Machine& pc, int right = 1000) {
  const Point at = ActiveLayout().DialogTitlePosition;
  const auto title = pc.Display.Capture(at.X, at.Y, right - at.X, ActiveLayout().DialogTitleFont.LineHeight());
  return static_cast<int>(std::ranges::count(title, 0xF5F5F5U));
}

Machine& ShowScreen(Machine& pc, std::u16string_view title) {
  return pc.Run([title] {
    UiDialogWindow window;
    window.SetTitle(String::Copy(title).ValueOr());
    RunModal(window);
  });
}

TEST(DialogWindow, CoversTheRowsBetweenTheStripsAndPutsThePageBackWhenClosed) {
  const std::tuple<Resolution, int, int> cases[] = {{{1024, 768}, 50, 729}, {{1920, 1200}, 65, 1024}};
  for (const auto& [size, top, bottom] : cases) {
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    pc.Display.Modes.resize(1);
    pc.EnterSetup().MoveMouse({0, bottom + 10});
    // All but the strip with the clock.
    const auto shown = [&pc, width = size.Width, bottom] { return pc.Display.Capture(0, 0, width, bottom + 1); };
    const auto row = [&pc](int y) { return pc.Display.Capture(0, y, 500, 1); };
    const auto page = shown();
    const auto above = row(top - 1);
    const auto below = row(bottom + 1);

    ShowScreen(pc, u"Internet Access Schedule");
    EXPECT_GT(TitlePixels(pc), 100);
    EXPECT_EQ(gUiOpenWindowCount, 1U);
    EXPECT_TRUE(row(top - 1) == above && row(bottom + 1) == below);
    EXPECT_FALSE(row(top) == above || row(bottom) == below);
    // The opaque edge rows; the body starts with a flat run before its gradient.
    EXPECT_EQ(pc.Display.Pixel(10, top + 2) & ColorMask, EdgeColor);
    EXPECT_EQ(pc.Display.Pixel(10, bottom - 2) & ColorMask, EdgeColor);
    EXPECT_EQ(pc.Display.Pixel(10, (top + bottom) / 2) & ColorMask, 0x002267U);
    EXPECT_EQ(pc.Display.Pixel(size.Width - 1, (top + bottom) / 2) & ColorMask, 0x050622U);

    pc.Click(CloseButtonMiddle()).MoveMouse({0, bottom + 10});
    EXPECT_TRUE(shown() == page);
    EXPECT_EQ(gUiOpenWindowCount, 0U);
  }
}

TEST(DialogWindow, OnlyItsCloseButtonClosesIt) {
  Machine pc;
  pc.EnterSetup();
  EFI_STATUS status = EFI_NOT_STARTED;
  pc.Run([&] {
    UiDialogWindow window;
    window.SetPosition({100, 100});
    window.SetDimensions({10, 10});
    EXPECT_EQ(window.Bounds, Rect(0, 50, 1024, 680));
    ActionRecord down = {.Kind = UiActionKind::Key, .Key = {.ScanCode = SCAN_DOWN}};
    EXPECT_EQ(window.HandleAction(down), EFI_UNSUPPORTED) << "the derived screen handles it";
    status = RunModal(window);
  });
  pc.Press({Key::Down, Key::Enter, Key::Esc}).Click({500, 400});
  EXPECT_FALSE(pc.HasReturned());
  pc.MoveMouse(CloseButtonMiddle()).Press(Key::Enter);
  EXPECT_TRUE(pc.HasReturned());
  EXPECT_EQ(status, EFI_SUCCESS);

  ShowScreen(pc, u"Fan Curve").Click(CloseButtonMiddle());
  EXPECT_TRUE(pc.HasReturned());
}

TEST(DialogWindow, ANewTitleReplacesTheOldAtTheNextDraw) {
  Machine pc;
  pc.EnterSetup();
  const int shortRight = ActiveLayout().DialogTitlePosition.X + 50;
  pc.Run([&] {
    UiDialogWindow window;
    const auto show = [&window](std::u16string_view title) {
      window.SetTitle(String::Copy(title).ValueOr());
      EXPECT_EQ(window.Draw(), EFI_SUCCESS);
      UpdateScreen();
    };
    show(u"Fans");
    EXPECT_GT(TitlePixels(pc, shortRight), 0);
    EXPECT_EQ(TitlePixels(pc), TitlePixels(pc, shortRight));
    show(u"User Default Profiles on Disk");
    EXPECT_GT(TitlePixels(pc), TitlePixels(pc, shortRight));
    show(u"Fans");
    EXPECT_EQ(TitlePixels(pc), TitlePixels(pc, shortRight)) << "nothing of the longer title is left";
  });
}

}  // namespace
}  // namespace foyer::test
