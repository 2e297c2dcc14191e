// Windloft, the fan-curve editor, as a user works it from the board's fan page.
#include <algorithm>
#include <gmock/gmock.h>
#include <optional>

#include "board/fan/FanTuning.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/MouseDriver.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

/// What the reference board stores before anyone edits a curve.
constexpr FanCurvePoints StockCurve = {{40, 50, 60, 70, 80}, {30, 45, 60, 80}};

MATCHER_P(IsCurve, wanted, "") {
  return std::ranges::equal(arg.Temperatures, wanted.Temperatures) && std::ranges::equal(arg.Duties, wanted.Duties);
}

Machine& OpenFanCurves(Machine& pc) {
  return pc.EnterSetup().Open(u"Monitor").Open(u"Fan Control").Open(u"Fan Curves");
}

/// From the tab column at its start: the CPU tab in Customize mode, with the keyboard on P3.
Machine& CustomizeCpuFan(Machine& pc) {
  return pc.Press(Key::Down).Press(Key::Enter).Press(Key::Right, 5).Press(Key::Enter).Press(Key::Down);
}

/// From a drag point: Apply, which leaves the keyboard on Exit, and Exit.
Machine& ApplyAndLeave(Machine& pc) { return pc.Press(Key::Down).Press(Key::Right).Press(Key::Enter, 2); }

Machine& SaveAndReset(Machine& pc) { return pc.Press(Key::F10).Answer(u"Yes"); }

void StoreSetup(Machine& pc, const std::function<void(SetupVariable&)>& edit) {
  pc.PowerOn();
  SetupVariable setup = pc.StoredSetup();
  edit(setup);
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
}

TEST(FanTuning, AnAppliedCurveReachesNvramWithF10) {
  Machine pc;
  OpenFanCurves(pc);
  EXPECT_TRUE(pc.Shows(u"All Fans Setting"));
  CustomizeCpuFan(pc).Press(Key::Enter).Press(Key::Up, 5).Press(Key::Right, 2).Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Temp 62°C"));
  EXPECT_EQ(pc.StoredSetup().CpuFan.Mode, FanMode::Standard) << "nothing is stored before F10";
  ApplyAndLeave(pc);
  EXPECT_TRUE(pc.Shows(u"Reset All Fans")) << "the fan page is back";
  SaveAndReset(pc);
  ASSERT_TRUE(pc.WasReset());
  const SetupVariable setup = pc.StoredSetup();
  EXPECT_EQ(setup.CpuFan.Mode, FanMode::Customize);
  EXPECT_THAT(setup.CpuFan.Custom, IsCurve(FanCurvePoints{{40, 50, 62, 70, 80}, {30, 45, 65, 80}}));
  for (const ChassisFanSettings& fan : setup.ChassisFans) EXPECT_EQ(fan.Mode, FanMode::Standard);
}

TEST(FanTuning, TheAllFansTabGivesEveryFanItsModeAndSourceAndKeepsTheirCurves) {
  Machine pc;
  OpenFanCurves(pc).Click(u"Monitor M/B");
  EXPECT_FALSE(pc.Shows(u"Discard change and exit ?")) << "a source means nothing before a mode";
  pc.Press(Key::Right, 3).Press(Key::Enter).Click(u"Monitor M/B").Click(u"Apply").Click(u"Exit");
  SaveAndReset(pc);
  const SetupVariable setup = pc.StoredSetup();
  EXPECT_EQ(setup.CpuFan.Mode, FanMode::Performance);
  EXPECT_THAT(setup.CpuFan.Custom, IsCurve(StockCurve));
  for (const ChassisFanSettings& fan : setup.ChassisFans) {
    EXPECT_EQ(fan.Mode, FanMode::Performance);
    EXPECT_EQ(fan.Source, FanSource::Motherboard);
    EXPECT_THAT(fan.Custom, IsCurve(StockCurve));
  }
}

TEST(FanTuning, PointingAtTheOtherSourceOnlyHighlightsIt) {
  Machine pc;
  // Chassis Fan 1, in Standard mode.
  OpenFanCurves(pc).Press(Key::Down, 2).Press(Key::Enter).Click(u"Monitor M/B");
  const auto cpu = FindText(u"Monitor CPU");
  ASSERT_TRUE(cpu);
  pc.MoveMouse(cpu->Area.Center());
  const auto lit = FindTexts(u"Monitor CPU", {.FontHeight = 18});
  EXPECT_TRUE(std::ranges::any_of(lit, [](const SeenText& text) { return IsCloseTo(text.Ink, 0xFAFAFA); }));
  pc.Click(u"Apply").Click(u"Exit");
  SaveAndReset(pc);
  EXPECT_EQ(pc.StoredSetup().ChassisFans[0].Source, FanSource::Motherboard);
}

TEST(FanTuning, TheKeysGoFromTheModesToTheSourcesAndTheCommandsAndBackAndDiscardUndoes) {
  Machine pc;
  // At 1024x768: the two source buttons.
  const auto sources = [&pc] { return pc.Display.Capture(490, 212, 270, 42); };
  // Chassis Fan 1, then Silent; Down goes to the sources, Down again to Discard, and Up back to the sources.
  OpenFanCurves(pc).Press(Key::Down, 2).Press(Key::Enter).Press(Key::Right).Press(Key::Enter);
  const std::vector<uint32_t> onModes = sources();
  pc.Press(Key::Down);
  const std::vector<uint32_t> onSources = sources();
  EXPECT_NE(onSources, onModes);
  pc.Press(Key::Down);
  EXPECT_EQ(sources(), onModes) << "the keyboard is on Discard";
  pc.Press(Key::Up);
  EXPECT_EQ(sources(), onSources);
  pc.Press(Key::Down).Press(Key::Enter).Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"Discard change and exit ?")) << "Discard took the edit back";
  SaveAndReset(pc);
  EXPECT_EQ(pc.StoredSetup().ChassisFans[0].Mode, FanMode::Standard);
}

TEST(FanTuning, FullSpeedLeavesTheSourceAloneAndCountsAsApplied) {
  Machine pc;
  StoreSetup(pc, [](SetupVariable& setup) { setup.ChassisFans[1].Source = FanSource::Motherboard; });
  // Chassis Fan 2, then Full Speed and the other source, which has no say there.
  OpenFanCurves(pc).Press(Key::Down, 3).Press(Key::Enter).Press(Key::Right, 4).Press(Key::Enter);
  pc.Click(u"Apply").Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"Discard change and exit ?"));
  SaveAndReset(pc);
  const ChassisFanSettings fan = pc.StoredSetup().ChassisFans[1];
  EXPECT_EQ(fan.Mode, FanMode::FullSpeed);
  EXPECT_EQ(fan.Source, FanSource::Motherboard);
  EXPECT_THAT(fan.Custom, IsCurve(StockCurve));
}

TEST(FanTuning, EditsThatWereNeverAppliedAreDroppedOnlyWhenTheUserSaysSo) {
  Machine pc;
  CustomizeCpuFan(OpenFanCurves(pc)).Press(Key::Enter).Press(Key::Up, 3);
  pc.Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"Discard change and exit ?")) << "Esc lets go of the grabbed point";
  pc.Press(Key::Esc);
  ASSERT_TRUE(pc.Shows(u"Discard change and exit ?"));
  pc.Answer(u"No");
  EXPECT_TRUE(pc.Shows(u"Temp 60°C")) << "the CPU tab with its edit is shown again";
  pc.Press(Key::Esc).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Reset All Fans"));
  SaveAndReset(pc);
  EXPECT_EQ(pc.StoredSetup().CpuFan.Mode, FanMode::Standard);
  EXPECT_THAT(pc.StoredSetup().CpuFan.Custom, IsCurve(StockCurve));
}

TEST(FanTuning, AppliedEditsAreLostWhenSetupIsLeftWithoutSaving) {
  Machine pc;
  CustomizeCpuFan(OpenFanCurves(pc)).Press(Key::Enter).Press(Key::Up, 3).Press(Key::Enter);
  ApplyAndLeave(pc).Press(Key::Esc, 2).Answer(u"Yes");
  EXPECT_EQ(pc.StoredSetup().CpuFan.Mode, FanMode::Standard);
  EXPECT_THAT(pc.StoredSetup().CpuFan.Custom, IsCurve(StockCurve));
}

TEST(FanTuning, LeavingATabWithEditsAsksWhetherToKeepThem) {
  for (const auto& [answer, kept] : {std::pair{u"Yes", FanMode::FullSpeed}, std::pair{u"No", FanMode::Standard}}) {
    Machine pc;
    // The CPU tab at Full Speed, then back along the modes to the tabs and up to All Fans Setting.
    OpenFanCurves(pc).Press(Key::Down).Press(Key::Enter).Press(Key::Right, 4).Press(Key::Enter);
    pc.Press(Key::Left, 4).Press(Key::Up).Press(Key::Enter);
    ASSERT_TRUE(pc.Shows(u"Save change ?"));
    pc.Answer(answer).Press(Key::Esc);
    EXPECT_FALSE(pc.Shows(u"Discard change and exit ?"));
    SaveAndReset(pc);
    EXPECT_EQ(pc.StoredSetup().CpuFan.Mode, kept) << (kept == FanMode::FullSpeed ? "Yes" : "No");
  }
}

TEST(FanTuning, DragPointsKeepOffExcludedValuesAndClearOfTheirNeighbours) {
  struct Case {
    int Point;  // from P3, to the left or right
    std::vector<Keystroke> Keys;
    std::u16string Shown;
  };
  const Case cases[] = {
      {-2, std::vector<Keystroke>(12, Key::Left), u"Temp 30°C"},
      {-2, std::vector<Keystroke>(11, Key::Down), u"Pwm  0％"},
      {-2,
       {Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down,
        Key::Down, Key::Up},
       u"Pwm  20％"},
      {0, std::vector<Keystroke>(8, Key::Right), u"Temp 65°C"},
      {0, std::vector<Keystroke>(30, Key::Up), u"Pwm  80％"},
      {2, std::vector<Keystroke>(4, Key::Right), u"Temp 80°C"},
      {2, std::vector<Keystroke>(25, Key::Left), u"Temp 75°C"},
      {2, {Key::Up, Key::Down}, u"Temp 80°C"},
  };
  for (const Case& test : cases) {
    Machine pc;
    CustomizeCpuFan(OpenFanCurves(pc));
    pc.Press(test.Point < 0 ? Key::Left : Key::Right, std::abs(test.Point)).Press(Key::Enter);
    for (const Keystroke& key : test.Keys) pc.Press(key);
    EXPECT_TRUE(pc.Shows(test.Shown)) << "P" << 3 + test.Point << " ending on "
                                      << std::string(test.Shown.begin(), test.Shown.end());
  }
}

TEST(FanTuning, ADraggedPointFollowsThePointerOnlyAsFarAsItsNeighbours) {
  Machine pc;
  CustomizeCpuFan(OpenFanCurves(pc));
  // At 1024x768 the plot's bottom left pixel is (259, 561), with 5 pixels to a degree and 3 to a percent.
  const Point p3 = {259 + 5 * 60, 561 - 3 * 60 + 2};
  pc.Drag(p3, {900, 100});
  EXPECT_TRUE(pc.Shows(u"Temp 65°C") && pc.Shows(u"Pwm  80％")) << "P4 is at 70 °C and 80 %";
  pc.Drag({259 + 5 * 65, 561 - 3 * 80 + 2}, {259 + 5 * 52, 561 - 3 * 55 + 2});
  EXPECT_TRUE(pc.Shows(u"Temp 55°C") && pc.Shows(u"Pwm  55％")) << "P2 is at 50 °C";
}

TEST(FanTuning, APointThatADragLeavesUnderThePointerStaysPut) {
  Machine pc;
  CustomizeCpuFan(OpenFanCurves(pc));
  auto* mouse = LocateProtocol<MouseDriverProtocol>();
  const auto hold = [&](Point at) {
    mouse->Input(mouse, static_cast<uint32_t>(at.X), static_cast<uint32_t>(at.Y), {.Left = true});
    pc.Settle();
  };
  // P3's centre, at 60 °C and 60 %. The drag takes it to 61 °C and 54 %, and its centre to one pixel right of and
  // below the pointer, which then follows it there.
  const Point p3 = {259 + 5 * 60, 561 - 3 * 60 + 2};
  pc.MoveMouse(p3);
  hold(p3);
  hold(p3 + Point{0, 19});
  ASSERT_TRUE(pc.Shows(u"Temp 61°C") && pc.Shows(u"Pwm  54％"));
  hold(p3 + Point{1, 20});
  EXPECT_TRUE(pc.Shows(u"Temp 61°C") && pc.Shows(u"Pwm  54％"));
}

TEST(FanTuning, EveryScreenModeHasALayout) {
  struct Case {
    uint32_t Width, Height;
    // P3 at 60 °C and 60 %, or none where the graph takes the small layout's place, which is then all that is checked.
    std::optional<Point> P3;
  };
  const Case cases[] = {{1920, 1200, Point{449 + 9 * 60, 761 - 4 * 60 + 2}}, {1280, 1024, std::nullopt}};
  for (const Case& test : cases) {
    Machine pc;
    pc.Display.UseMonitor(test.Width, test.Height);
    CustomizeCpuFan(OpenFanCurves(pc));
    ASSERT_EQ(gGraphicsScreen.Width, test.Width);
    if (test.P3) {
      pc.Drag(*test.P3, *test.P3 + Point{9 * 3 - 1, -4 * 5 - 1});
      // In the legend's font, which setup's pages do not use.
      const TextSearch legend = {.FontHeight = 22};
      EXPECT_FALSE(FindTexts(u"Temp 63°C", legend).empty() || FindTexts(u"Pwm  65％", legend).empty());
      // Both axes end in 100, and the temperature's stands clear of its unit.
      const TextSearch axis = {.FontHeight = 26};
      const std::vector<SeenText> hundreds = FindTexts(u"100", axis);
      const auto unit = FindText(u"°C", axis);
      ASSERT_TRUE(unit && hundreds.size() == 2);
      EXPECT_GT(unit->Area.X, std::max(hundreds[0].Area.Right(), hundreds[1].Area.Right()));
    }
    pc.Press(Key::Esc).Answer(u"Yes");
    EXPECT_TRUE(pc.Shows(u"Reset All Fans")) << test.Width << "x" << test.Height;
  }
}

TEST(FanTuning, TabsAreFramedPanelsOverTheSidePanel) {
  Machine pc;
  OpenFanCurves(pc);
  // At 1024x768 the tabs are 170 x 38 pixels from (15, 250), 60 apart; each frame stands 3 pixels in, as far as its
  // bevel's shadow reaches out.
  const auto frameAt = [&](int tab) { return pc.Display.Pixel(18 + 40, 253 + 60 * tab); };
  EXPECT_EQ(frameAt(0), 0x00FFFBu) << "the current tab glows";
  EXPECT_EQ(frameAt(2), 0x1F5360u) << "the others rest";
  const uint32_t ground = pc.Display.Pixel(15 + 40, 250 + 60 * 2);
  EXPECT_EQ(ground, pc.Display.Pixel(5, 250 + 60 * 2)) << "beyond the frame, the side panel";
  EXPECT_NE(pc.Display.Pixel(15 + 80, 250 + 60 * 2 + 36), pc.Display.Pixel(5, 250 + 60 * 2 + 36))
      << "the shadow below the frame";
}

TEST(FanTuning, TheKeysHelpBesideAFocusedPointIsInTheLegendsHeightButNarrower) {
  Machine pc;
  CustomizeCpuFan(OpenFanCurves(pc));
  // The legend's font at 1024x768 is 14 pixels high and wide.
  const TextSearch help = {.FontHeight = 14, .FontWidth = 11};
  // A word of each line: the panel's shading runs across it, too far for a whole line to read as one ink.
  EXPECT_FALSE(FindTexts(u"Enter", help).empty());
  EXPECT_FALSE(FindTexts(u"select.", help).empty());
  pc.Press(Key::Down);
  EXPECT_TRUE(FindTexts(u"Enter", help).empty()) << "only while a point has the keys";
}

TEST(FanTuning, StoredBytesOutsideTheGraphAreShownWithinItAndLeftAlone) {
  Machine pc;
  StoreSetup(pc, [](SetupVariable& setup) {
    setup.CpuFan.Mode = FanMode::Customize;
    setup.CpuFan.Custom = {{40, 50, 250, 70, 80}, {30, 45, 200, 80}};
    setup.ChassisFans[0].Mode = static_cast<FanMode>(9);
  });
  const SetupVariable before = pc.StoredSetup();
  OpenFanCurves(pc).Press(Key::Down).Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Temp 100°C"));
  // Chassis Fan 1, whose mode no button stands for.
  pc.Press(Key::Down).Press(Key::Enter).Press(Key::Right).Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"Discard change and exit ?")) << "nothing was edited";
  SaveAndReset(pc);
  const SetupVariable after = pc.StoredSetup();
  EXPECT_EQ(Pack(after.CpuFan), Pack(before.CpuFan));
  EXPECT_THAT(after.ChassisFans[0].Custom, IsCurve(before.ChassisFans[0].Custom));
}

TEST(FanTuning, DoesNotStartWhereItCannotReadTheSettings) {
  Machine pc;
  pc.EnterSetup();
  const size_t blts = pc.Display.Blts.size();
  EFI_STATUS status = EFI_SUCCESS;
  // Outside a form's callback the browser has no pending settings to lend.
  pc.Run([&] { status = RunFanTuning(); });
  EXPECT_TRUE(Failed(status)) << status;
  EXPECT_EQ(pc.Display.Blts.size(), blts);
}

TEST(FanTuning, AtRestSendsNothingButTheClock) {
  Machine pc;
  CustomizeCpuFan(OpenFanCurves(pc)).Wait(1);
  const size_t before = pc.Display.Blts.size();
  pc.Wait(3);
  const Rect clock = ActiveLayout().ClockRect;
  for (size_t i = before; i < pc.Display.Blts.size(); ++i) {
    const BltRecord& blt = pc.Display.Blts[i];
    const Rect sent = {static_cast<int>(blt.X), static_cast<int>(blt.Y), static_cast<int>(blt.Width),
                       static_cast<int>(blt.Height)};
    EXPECT_EQ(sent.Intersect(clock), sent) << blt;
  }
}

}  // namespace
}  // namespace foyer::test
