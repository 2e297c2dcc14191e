// The setup screen as a whole: on every display, with and without a mouse, and when memory runs out.
#include "graphics/screen/Screen.h"
#include "tests/support/ScreenText.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

/// How many pixels of the display are not what the compositor believes it shows: only the pointer's may be.
int StrayPixels(const Machine& pc) {
  const MousePointerRecord& pointer = gGraphicsScreen.Pointer;
  const Rect sprite =
      pointer.Sprite == nullptr ? Rect{} : Rect(*pointer.X, *pointer.Y, pointer.SpriteWidth, pointer.SpriteHeight);
  const Rect view(*pointer.OriginX, *pointer.OriginY, pc.Display.Size().Width, pc.Display.Size().Height);
  const std::vector<uint32_t> video = pc.Display.Capture();
  const uint32_t* shown = video.data();
  int stray = 0;
  for (int y = view.Y; y < view.Bottom(); ++y) {
    const Pixel* believed = gGraphicsScreen.LastFlushed.View().Row(y).data();
    for (int x = view.X; x < view.Right(); ++x) {
      if (((*shown++ ^ believed[x]) & ColorMask) != 0 && !IsPointInRect(sprite, {x, y})) ++stray;
    }
  }
  return stray;
}

using Displays = testing::TestWithParam<std::tuple<Resolution, bool>>;

TEST_P(Displays, ShowSetupAndItsPopups) {
  const auto [size, withMouse] = GetParam();
  Machine pc;
  pc.Display.UseMonitor(size.Width, size.Height);
  pc.Display.Modes.resize(1);
  if (!withMouse) pc.Without("Mouse");
  pc.EnterSetup().Open(u"Advanced").Open(u"CPU Configuration");
  ASSERT_EQ(pc.Display.Size(), size);
  EXPECT_EQ(BodyFont().Height, size.Width == 1920 ? 26 : 16);
  EXPECT_TRUE(pc.Shows(u"Advanced\\CPU Configuration") && pc.Shows(u"Description"));

  if (withMouse) {
    pc.Click(u"Active Cores").Pick(u"2");
  } else {
    pc.Choose(u"Active Cores", u"2");
  }
  EXPECT_TRUE(pc.ShowsValue(u"Active Cores", u"2"));
  EXPECT_TRUE(pc.Press(Key::F1).Shows(u"General Help") && pc.Shows(u"Ok"));
  if (withMouse) pc.MoveMouse({gGraphicsScreen.Width - 1, gGraphicsScreen.Height - 1});
  EXPECT_EQ(StrayPixels(pc), 0);
  EXPECT_EQ(pc.Display.RefusedBlts, 0U);
}

INSTANTIATE_TEST_SUITE_P(Setup, Displays,
                         testing::Combine(testing::Values(Resolution{1024, 768}, Resolution{1920, 1080},
                                                          Resolution{1920, 1200}, Resolution{1280, 1024},
                                                          Resolution{800, 600}),
                                          testing::Bool()));

using Screen = ShownForms;

TEST(KeyHelp, ItsTextsLineUpInTheBodyFont) {
  for (const Resolution size : {Resolution{1024, 768}, Resolution{1920, 1080}}) {
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    pc.EnterSetup().Open(u"Advanced").Press(Key::F1);
    ASSERT_TRUE(pc.Shows(u"General Help"));
    std::vector<int> starts;
    for (const std::u16string_view meaning : {u"Select Screen", u"Change Option", u"Next Page", u"Discard Changes",
                                              u"Save and Exit", u"Go to Top of Screen"}) {
      const auto seen = FindText(meaning, {.Margin = 2});
      ASSERT_TRUE(seen) << std::string(meaning.begin(), meaning.end());
      starts.push_back(seen->Area.X);
    }
    // Letters stand a pixel or so inside their advance, which differs from letter to letter.
    EXPECT_LE(std::ranges::max(starts) - std::ranges::min(starts), 2) << size.Width << testing::PrintToString(starts);
  }
}

TEST_F(Screen, ASmallDisplayFollowsThePointerOverTheWholeScreen) {
  pc.Display.Modes = {{800, 600}};
  AddRows(page, 1, 3);
  Show().MoveMouse({1000, 700});
  EXPECT_EQ(Point(*gGraphicsScreen.Pointer.OriginX, *gGraphicsScreen.Pointer.OriginY), Point(224, 168));
  EXPECT_EQ(StrayPixels(pc), 0);
  pc.MoveMouse({230, 400});
  EXPECT_EQ(Point(*gGraphicsScreen.Pointer.OriginX, *gGraphicsScreen.Pointer.OriginY), Point(0, 168));
  EXPECT_EQ(StrayPixels(pc), 0);
}

TEST_F(Screen, ASmallDisplayFollowsTheFocusToo) {
  pc.Display.Modes = {{800, 600}};
  AddRows(page, 1, 16);
  Show().Press(Key::End).Wait(2);
  EXPECT_EQ(*gGraphicsScreen.Pointer.OriginY, 168U);
  EXPECT_EQ(StrayPixels(pc), 0);
  pc.Press(Key::Home);
  EXPECT_EQ(*gGraphicsScreen.Pointer.OriginY, 0U);
  EXPECT_EQ(StrayPixels(pc), 0);
}

TEST_F(Screen, WhatIsDrawnAgainLooksTheSame) {
  AddRows(page, 1, 20);
  page.Goto("Door", 2);
  AddRows(forms.Form(2, "Second"), 1, 2);
  const auto first = Show().Display.Capture(0, 0, 1024, 730);
  pc.Open(u"Door").Press({Key::Enter, Key::Esc, Key::F1, Key::Esc, Key::Esc, Key::Home});
  EXPECT_TRUE(pc.Display.Capture(0, 0, 1024, 730) == first);
}

TEST_F(Screen, LeavingFreesEverythingThatWasShown) {
  AddRows(page, 1, 20);
  page.Goto("Door", 2).Help(std::string(900, 'm'));
  AddRows(forms.Form(2, "Second"), 1, 2);
  const auto visit = [this] {
    pc.Press(Key::End).Click(u"Door").Choose(u"Row 02", u"On").Press({Key::F1, Key::Esc, Key::Esc, Key::Esc});
    ASSERT_TRUE(pc.HasReturned());
  };
  Show();
  visit();
  const Census before = pc.TakeCensus();
  const size_t mark = pc.Pool.Allocations();
  ShowAgain();
  visit();
  EXPECT_EQ(pc.TakeCensus(), before) << pc.Pool.LeaksSince(mark);
}

TEST_F(Screen, AnyAllocationMayFailWhileTheUserWorks) {
  page.Goto("Door", 2);
  AddRows(forms.Form(2, "Second"), 1, 1);
  Show();
  for (const Key key : {Key::Enter, Key::F1}) {
    size_t nth = 0;
    for (bool struck = true; struck;) {
      pc.Open(u"Door").Pool.Failure.At(++nth);
      pc.Press(key);
      struck = pc.Pool.Failure.Struck();
      pc.Pool.Failure.Never();
      for (int tries = 0; tries < 2 && pc.PageTitle() != u"Top"; ++tries) pc.Press(Key::Esc);
      ASSERT_EQ(pc.PageTitle(), u"Top") << "after failure " << nth;
    }
    EXPECT_GT(nth, 10U);
  }
  EXPECT_TRUE(pc.Open(u"Door").Choose(u"Row 01", u"On").ShowsValue(u"Row 01", u"On"));
}

// A board that publishes no form set still has setup's own rows, and a way out.
TEST(NoForms, SetupShowsTheRootPageWaitsAndLetsTheUserLeave) {
  for (const Resolution size : {Resolution{1024, 768}, Resolution{1920, 1080}}) {
    SCOPED_TRACE(size);
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
    pc.Without("Setup").Without("Lighting").Without("Helpline").EnterSetup();
    ASSERT_TRUE(pc.IsIdle());
    EXPECT_TRUE(pc.Shows(u"Load Fail-Safe Defaults") && pc.Shows(u"Save and Exit Setup"));
    pc.Press(Key::Down, 2);
    EXPECT_TRUE(pc.Shows(u"Save Data to NVRAM"));
    pc.Press(Key::Esc).Answer(u"Yes");
    EXPECT_TRUE(pc.HasBooted());
  }
}

}  // namespace
}  // namespace foyer::test
