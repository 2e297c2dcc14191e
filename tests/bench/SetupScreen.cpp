// How quickly the setup screen answers a key at 1920 x 1080, and what it costs to leave it alone.
#include "graphics/screen/Screen.h"
#include "tests/bench/Ratio.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

class SetupScreen : public ShownForms {
 protected:
  SetupScreen() { pc.Display.UseMonitor(1920, 1080); }

  /// In frame copies. Each time runs from the key until the driver is idle again, which is past its last Blt.
  double KeyCost(Key there, Key back) {
    bool forth = false;
    return BestTime([&] { pc.Press((forth = !forth) ? there : back); }, 60) / FrameCopyTime();
  }
};

TEST_F(SetupScreen, OnPagesOfTwentyRows) {
  AddRows(page, 1, 20);
  tools::FormSet other("0D9A41E7-5C26-4B83-A7F0-36E1B8C4D925"_guid, "Other");
  store = other.BufferStore("Data", Guid, driver.Block.size());
  AddRows(other.Form(1, "Other"), 21, 40);
  FormDriver otherDriver(2);
  pc.StartDriver();
  driver.Publish(forms);
  otherDriver.Publish(other);
  ShowAgain(&otherDriver);
  ASSERT_EQ(gGraphicsScreen.Width, 1920);

  Report("setup: a focus move, in frame copies", KeyCost(Key::Down, Key::Up), Goal::AtMost, 15);
  ASSERT_EQ(pc.Press(Key::Right).PageTitle(), u"Other");
  Report("setup: a change of tab, in frame copies", KeyCost(Key::Left, Key::Right), Goal::AtMost, 60);

  constexpr int Ticks = 100;
  pc.Display.Blts.clear();
  const double tick = BestTime([this] { pc.Wait(Ticks / 10.0); }, 5) / Ticks;
  Report("setup: an idle tick, in frame copies", tick / FrameCopyTime(), Goal::AtMost, 1);
  const int clockTop = ActiveLayout().ClockRect.Y;
  const auto offClock = std::ranges::count_if(pc.Display.Blts, [=](BltRecord blt) { return int(blt.Y) < clockTop; });
  Report("setup: Blts while idle, other than the clock's", static_cast<double>(offClock), Goal::AtMost, 0, "");
}

TEST_F(SetupScreen, PeakMemory) {
  pc.EnterSetup();
  ASSERT_EQ(gGraphicsScreen.Width, 1920);
  for (size_t tab = 0; tab < MaximumTabs; ++tab) pc.Press({Key::End, Key::F1, Key::Esc, Key::Right});
  Report("setup: peak pool over every tab, with a popup on each", pc.Pool.PeakBytes() / 1e6, Goal::AtMost, 80, "MB");
}

}  // namespace
}  // namespace foyer::test
