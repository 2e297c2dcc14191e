/*
 * Runs the layered screen on a simulated machine and checks both what an update sends and what the
 * display then shows. Tests queue pictures as one-shot layers or add layers they own, call Update,
 * and compare the rectangles it returns or the pixels on the display. A default start gives a 1024
 * by 768 screen. The screen's state is global, so tests that stop or restart it do so explicitly.
 */
#include "assets/Pictures.h"
#include "core/lib/Event.h"
#include "graphics/FvImage.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/FontPack.h"
#include "tests/graphics/Drawing.h"

namespace foyer::test {
namespace {

using Screen = ScreenTest;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

// Returns nothing because ASSERT_EQ needs a void function. A failure ends this helper but not the
// test that called it.
void Paint(Rect area, Color color) {
  ASSERT_EQ(AddOneShotLayer(area.Origin(), Plain(area.Size(), color)), EFI_SUCCESS);
}

// The layer stays with the caller and is added by reference, so its scope decides how long it
// takes part.
void Place(GraphicsLayer& layer, Rect area, Color color) {
  layer.Position = area.Origin();
  layer.SetPixels(Plain(area.Size(), color));
  AddLayer(layer);
}

/// The mouse driver's side of the shared record. Its sprite is one red pixel behind a transparent one.
struct FakeMouse {
  // The record is given the addresses of this object's members, so the object has to stay in place
  // while the screen uses them. Moving the mouse is just a matter of writing X or Y.
  FakeMouse() {
    MousePointerRecord& record = gGraphicsScreen.Pointer;
    record.X = &X;
    record.Y = &Y;
    record.Sprite = Sprite;
    record.SpriteWidth = 2;
    record.SpriteHeight = 1;
    record.Timer = Timer.Get();
  }

  uint32_t X = 100;
  uint32_t Y = 100;
  uint32_t Sprite[2] = {TransparentColorKey, Red};
  int Ticks = 0;
  // Declared after the counter it increments, so it is destroyed first and cannot tick into a dead
  // member.
  Event Timer = *CreateTimerEvent([](EFI_EVENT, void* ticks) { ++*static_cast<int*>(ticks); }, &Ticks, TimerPeriodic,
                                  Seconds(100));
};

TEST_F(Screen, EveryModeGetsItsLayoutAndABackgroundAsFarAsItsPictureGoes) {
  const std::pair<Extent, const ScreenLayout*> modes[] = {
      {{1024, 768}, &Layout1024},  {{1280, 1024}, &Layout1024}, {{1920, 1080}, &Layout1920},
      {{1920, 1200}, &Layout1920}, {{1920, 1440}, &Layout1024},
  };
  for (const auto& [size, layout] : modes) {
    Start(size.Width, size.Height);
    EXPECT_EQ(&ActiveLayout(), layout);
    const PixelView picture = LoadFvImage(layout->BackgroundImage).Pixels;
    // The last pixel that the picture can reach on this screen. For 1920 by 1440 with a 1280 by
    // 1024 picture it is (1279, 1023), and the row below the picture must be black.
    const Point corner = {std::min(size.Width, picture.Width()) - 1, std::min(size.Height, picture.Height()) - 1};
    EXPECT_EQ(pc.Display.Pixel(corner.X, corner.Y), *picture.Find(corner) & ColorMask) << size.Width;
    // Makes sure that the pixel compared above is not black, or an unpainted display would pass as
    // well.
    EXPECT_NE(pc.Display.Pixel(corner.X, corner.Y), Colors::Black) << size.Width;
    if (size.Height > picture.Height()) EXPECT_THAT(Shown({0, picture.Height(), size.Width, 1}), Each(0));
  }
  // Only the two screens that no layout has to itself are larger than their layout.
  EXPECT_EQ(LoadFvImage(Layout1024.BackgroundImage).Pixels.Size(), (Extent{1280, 1024}));
  EXPECT_EQ(LoadFvImage(Layout1920.BackgroundImage).Pixels.Size(), (Extent{1920, 1200}));
}

TEST_F(Screen, TheFooterStaysWhereTheLayoutPlacesItOnATallerScreen) {
  Start(1920, 1200);
  ASSERT_EQ(CreateFrameBackgroundLayer(ActiveLayout().ItemsArea), EFI_SUCCESS);
  Update();
  const PixelView footer = LoadFvImage(ActiveLayout().BottomImage).Pixels;
  // Counted from the layout's height and not from the 1200 rows of the display.
  const int top = ActiveLayout().Screen.Height - footer.Height();
  for (const int x : {0, 700, 1919}) {
    EXPECT_EQ(pc.Display.Pixel(x, top + footer.Height() / 2), *footer.Find({x, footer.Height() / 2}) & ColorMask);
  }
}

TEST_F(Screen, OnlyLayersUnderWhichSomethingChangedAreSent) {
  Start();
  constexpr Rect Large = {100, 100, 300, 200};
  constexpr Rect Small = {150, 150, 20, 20};
  GraphicsLayer lower;
  GraphicsLayer upper;
  Place(lower, Large, Blue);
  Place(upper, Small, Red);
  // The small layer lies inside the large one, so a single rectangle covers both.
  EXPECT_THAT(Update(), ElementsAre(Large));
  EXPECT_THAT(Update(), IsEmpty());

  *upper.Pixels().Find({19, 19}) = Green;
  EXPECT_THAT(Update(), ElementsAre(Small));
  EXPECT_EQ(pc.Display.Pixel(169, 169), Green);

  BringLayerToTop(lower);
  Update();
  EXPECT_THAT(Shown(Large), Each(Blue));
}

TEST_F(Screen, PixelsStayWhenTheirLayerHasGoneOrHidden) {
  Start();
  const size_t blocks = pc.Pool.BlocksInUse();
  Paint({0, 0, 10, 10}, Red);
  {
    // Hides itself after its first update, so the blue painted next covers its right half. It is
    // made visible again and then destroyed before another update, and must neither come back nor
    // leave its pixels or memory behind.
    GraphicsLayer hiding(AfterFlush::Hide);
    Place(hiding, {10, 0, 10, 10}, Green);
    Update();
    Paint({15, 0, 5, 10}, Blue);
    Update();
    EXPECT_FALSE(hiding.Visible);
    hiding.Visible = true;
  }
  Update();
  EXPECT_THAT(Shown({9, 0, 7, 1}), ElementsAre(Red, Green, Green, Green, Green, Green, Blue));
  EXPECT_EQ(pc.Pool.BlocksInUse(), blocks);
}

TEST_F(Screen, LayersAreCutAtTheEdges) {
  Start();
  Paint({1020, 760, 10, 10}, Red);
  Paint({-5, -5, 10, 10}, Green);
  Paint({65000, 100, 10, 10}, Blue);
  // 1024 - 1020 leaves 4 columns and 768 - 760 leaves 8 rows. The layer at 65000 is wholly outside
  // and sends nothing.
  EXPECT_THAT(Update(), ElementsAre(Rect{1020, 760, 4, 8}, Rect{0, 0, 5, 5}));
  EXPECT_EQ(Find(Red), (Rect{1020, 760, 4, 8}));
}

TEST_F(Screen, ThePointerIsSentWithWhatLiesUnderItButNeverKept) {
  Start();
  FakeMouse mouse;
  Paint({90, 100, 20, 1}, Blue);
  Update();
  EXPECT_THAT(Shown({100, 100, 3, 1}), ElementsAre(Blue, Red, Blue));
  // The kept copy of the screen, indexed by row times width plus column, holds the blue under the
  // red sprite pixel. That is why painting the same blue again sends nothing.
  EXPECT_EQ(gGraphicsScreen.Pointer.ScreenContent[100 * 1024 + 101], Blue);
  Paint({90, 100, 20, 1}, Blue);
  EXPECT_THAT(Update(), IsEmpty());

  EXPECT_EQ(gGraphicsScreen.Pointer.TimerHeld, 0);
  // The timer was created with a period of Seconds(100), so the 40 or so ticks expected here need
  // a shorter period that was set afterwards.
  pc.Wait(1);
  EXPECT_NEAR(mouse.Ticks, 40, 3);
}

TEST_F(Screen, ASmallModeFollowsThePointerAndLosesNothingThatWasDrawn) {
  Start(800, 600);
  EXPECT_EQ(gGraphicsScreen.Size(), MinimumScreenSize);
  // Column 900 exists on the larger logical screen but lies outside the 800 columns on show, so
  // nothing is sent yet.
  Paint({900, 10, 10, 10}, Green);
  EXPECT_THAT(Update(), IsEmpty());

  FakeMouse mouse;
  // Near the right edge of the view, so the origin moves by 1024 - 800 = 224 and the whole display
  // is sent again. The green drawn earlier then appears at column 676. At 230 the pointer is six
  // pixels from the moved view's left edge, which takes the origin back to 0.
  mouse.X = 790;
  EXPECT_THAT(Update(), ElementsAre(Rect{0, 0, 800, 600}));
  EXPECT_EQ(*gGraphicsScreen.Pointer.OriginX, 224U);
  EXPECT_EQ(pc.Display.Pixel(900 - 224, 10), Green);
  mouse.X = 230;
  Update();
  EXPECT_EQ(*gGraphicsScreen.Pointer.OriginX, 0U);
}

TEST_F(Screen, ATimerDrawsOnlyWhileNothingElseDoes) {
  Start();
  const auto tick = [] { return DrawFromTimer([] { Paint({0, 0, 1, 1}, Red); }); };
  {
    // Lives just for this block, since the timer may draw again as soon as the guard is gone. The
    // pixel checked afterwards is on the display without a call to Update.
    const DrawingGuard guard;
    EXPECT_FALSE(tick());
  }
  EXPECT_TRUE(tick());
  EXPECT_EQ(pc.Display.Pixel(0, 0), Red);
  StopGraphicsScreen();
  EXPECT_FALSE(tick());
}

TEST_F(Screen, ShowingTheFixedLayersAgainWipesTheFrames) {
  Start();
  const auto drawFrames = [&] {
    EXPECT_EQ(CreateFrameBackgroundLayer(ActiveLayout().ItemsArea), EFI_SUCCESS);
    EXPECT_EQ(CreateHelpPanelLayers(), EFI_SUCCESS);
  };
  // Shown twice before the first update and once after it, so repeating the call must not add up
  // in what is captured as clean.
  drawFrames();
  drawFrames();
  Update();
  drawFrames();
  Update();
  const std::vector<uint32_t> clean = pc.Display.Capture();

  Paint({100, 300, 800, 10}, Red);
  Update();
  drawFrames();
  Update();
  EXPECT_TRUE(pc.Display.Capture() == clean);
}

TEST_F(Screen, OnlyTheFirstModalWindowBlursAndItsSnapshotUndoesThat) {
  Start();
  CreateHelpPanelLayers();
  Paint({100, 100, 10, 10}, Red);
  Update();
  const std::vector<uint32_t> sharp = pc.Display.Capture();

  Owned<GraphicsLayer> snapshot = ShowModalBackdrop([] { Paint({800, 300, 10, 10}, Green); });
  // The blur mixes the outer two pixels on each side with their surroundings, which leaves 6 by 6
  // of the 10 by 10 square in pure red. The green, painted by the callback, stays sharp at full
  // size.
  EXPECT_EQ(Find(Red), (Rect{102, 102, 6, 6}));
  EXPECT_EQ(Find(Green), (Rect{800, 300, 10, 10}));
  // The second window gets no snapshot but is still counted. Only the first snapshot holds the
  // sharp screen, and putting it back also removes the green.
  EXPECT_FALSE(ShowModalBackdrop([] {}));
  EXPECT_EQ(gUiOpenWindowCount, 2U);
  EXPECT_THAT(Update(), IsEmpty());

  AddOneShotLayer(std::move(snapshot));
  Update();
  EXPECT_TRUE(pc.Display.Capture() == sharp);
}

TEST_F(Screen, ATextCanNameAPicture) {
  Start();
  EXPECT_EQ(CreateFfsGuidImageLayer({}, u"94BE4A0E-1292-44F6-9D0C-85F64E6D0FED"), EFI_UNSUPPORTED);
  // An identifier that is missing, cut short or unknown is no error and simply adds no picture.
  // Only a text without the prefix is refused.
  for (const char16_t* nothing :
       {u"FFSGUID:", u"FFSGUID:94BE4A0E-12", u"FFSGUID:04BE4A0E-1292-44F6-9D0C-85F64E6D0FED"}) {
    EXPECT_EQ(CreateFfsGuidImageLayer({}, nothing), EFI_SUCCESS);
  }
  // Cleared so that the count below starts here: two layers with the same picture may cost one
  // read.
  pc.Volume.Reads.clear();
  for (const int x : {0, 1000}) CreateFfsGuidImageLayer({x, 19}, u"FFSGUID:94be4a0e-1292-44F6-9D0C-85F64E6D0FED");
  const Extent size = LoadFvImage(Picture::QrCode).Size();
  EXPECT_THAT(Update(), ElementsAre(Rect::At({0, 19}, size), Rect{1000, 19, 24, size.Height}));
  EXPECT_EQ(pc.Volume.Reads.size(), 1U);

  CreateSeparatorLayer({8, 300, 500, 20});
  // A line four pixels high is centred in the box of 20: 300 + (20 - 4) / 2 = 308.
  EXPECT_THAT(Update(), ElementsAre(Rect{8, 308, 500, 4}));
}

TEST_F(Screen, NothingIsLeftBehindWhicheverAllocationFails) {
  Start();
  StopGraphicsScreen();
  // Decoding this one would take most of each round.
  pc.Volume.Hide(Picture::Background1024);
  const Census before = pc.TakeCensus();
  // Fails a later allocation in each round, one by one up to the sixteenth and then in growing
  // strides; 160 is followed by 171. The loop ends with the first round that finishes before the
  // chosen allocation is reached.
  for (size_t nth = 1;; nth += 1 + nth / 16) {
    pc.Pool.Failure.At(nth);
    // A failed start must clean up after itself, as Stop is not called for it. After a good start,
    // the text is added without another update, so stopping also has to free what was still
    // waiting.
    if (!Failed(StartGraphicsScreen())) {
      CreateHelpPanelLayers();
      UpdateScreen();
      DrawControlText({0, 0, 100, 28}, u"never \x1B[1;31;40mshown", BodyFont(), true, false);
      StopGraphicsScreen();
    }
    ASSERT_FALSE(gGraphicsScreen.IsRunning());
    ASSERT_EQ(pc.TakeCensus(), before) << "allocation " << nth;
    if (!pc.Pool.Failure.Struck()) break;
  }
}

TEST_F(Screen, WithoutFontsThereIsNoScreen) {
  Start();
  pc.Volume.Hide(FontPackFile);
  EXPECT_EQ(StartGraphicsScreen(), EFI_UNSUPPORTED);
  // Adding a layer still succeeds without a running screen, which spares callers a check, but the
  // update sends nothing.
  Paint({0, 0, 10, 10}, Red);
  EXPECT_THAT(Update(), IsEmpty());
}

}  // namespace
}  // namespace foyer::test
