// What it costs to drag a point of the fan-curve editor's graph at 1920 x 1080.
#include <gtest/gtest.h>

#include "graphics/screen/Screen.h"
#include "tests/bench/Ratio.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

TEST(FanTuningBench, DraggingAPoint) {
  Machine pc;
  pc.Display.UseMonitor(1920, 1080);
  pc.EnterSetup().Open(u"Monitor").Open(u"Fan Control").Open(u"Fan Curves");
  ASSERT_EQ(gGraphicsScreen.Width, 1920);
  // The CPU tab in Customize mode.
  pc.Press(Key::Down).Press(Key::Enter).Press(Key::Right, 5).Press(Key::Enter);
  // P3 at 60 °C and 60 %, on a plot whose bottom left pixel is (449, 761), with 9 pixels to a degree and 4 to a
  // percent. Each drag takes it from there to 63 °C and 64 % and back again.
  const Point there = {449 + 9 * 60, 761 - 4 * 60 + 2};
  const Point back = {449 + 9 * 62, 761 - 4 * 64 + 2};
  pc.MoveMouse(there);

  bool forth = false;
  // A drag is the press, two movements and the release, each answered with a new picture.
  const double gesture = BestTime(
      [&] {
        forth = !forth;
        pc.Drag(forth ? there : back, forth ? back : there);
      },
      30);
  const auto before = pc.Display.Capture();
  pc.Drag(there, back);
  ASSERT_NE(pc.Display.Capture(), before) << "the drags move the point";
  Report("fan curves: a step of a point's drag, in frame copies", gesture / 5 / FrameCopyTime(), Goal::AtMost, 15);
}

}  // namespace
}  // namespace foyer::test
