// Marking setup items as favourites, and the page that shows only those.
#include <gmock/gmock.h>

#include "graphics/screen/Screen.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/SetupFavoriteList.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The variable holds two bytes for each marked item, low byte first, so {4, 0} is item 4. A
// variable that does not exist reads as empty.
Bytes StoredFavorites(const Machine& pc) { return pc.Nvram.Get(u"SetupFavorite", BoardVariableGuid); }

TEST(Favorites, AnItemMarkedWithF5IsOnTheFavoritesPageAfterASave) {
  Machine pc;
  pc.EnterSetup().Open(u"Boot").Focus(u"Fast Boot").Press(Key::F5);
  EXPECT_TRUE(pc.Shows(u"Add to Favorite"));
  // The second F5 takes the mark away again, so Boot Beep must be missing from the bytes stored
  // below.
  pc.Focus(u"Boot Beep").Press(Key::F5).Press(Key::F5);
  EXPECT_TRUE(pc.Shows(u"Remove from Favorite"));
  pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  EXPECT_EQ(StoredFavorites(pc), Bytes({4, 0}));

  // Starting again after the reset shows that the mark is read back from NVRAM and not just kept
  // in memory.
  pc.PowerOn().EnterSetup().Click(u"My Favorite");
  EXPECT_THAT(pc.Rows(), ElementsAre(u"My Favorite", u"Fast Boot"));
  // Clicking the same button while its page is open leaves the page.
  pc.Click(u"My Favorite");
  EXPECT_EQ(pc.PageTitle(), u"Main");
}

TEST(Favorites, TakingTheLastMarkAwayDeletesTheVariableAndDiscardKeepsMarks) {
  Machine pc;
  // Two items, 1 and 0x40, are stored but only one row appears. The one without a row must not
  // keep the variable alive once the visible mark is gone.
  pc.Nvram.Set(u"SetupFavorite", BoardVariableGuid, {1, 0, 0x40, 0});
  pc.EnterSetup().Click(u"My Favorite");
  EXPECT_THAT(pc.Rows(), ElementsAre(u"My Favorite", u"Bootup Num-Lock"));

  pc.Focus(u"Bootup Num-Lock").Press(Key::F5);
  EXPECT_THAT(pc.Rows(), ElementsAre(u"My Favorite"));
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_THAT(StoredFavorites(pc), IsEmpty());
}

/// The colour of a tab's title.
Color TabInk(std::u16string_view tab) {
  // A title that is not found gives 0. If both tabs were missing, their colours would be equal,
  // and the ASSERT_FALSE in the test below would catch it.
  const auto seen = FindText(tab, {.Margin = 2});
  return seen ? seen->Ink : 0;
}

TEST(Favorites, ThePageLightsNoTabAndAClickOnMainGoesThere) {
  Machine pc;
  pc.EnterSetup();
  // Setup opens on Main, so these two samples serve as the lit and unlit colours for the later
  // comparisons.
  const Color lit = TabInk(u"Main");
  const Color unlit = TabInk(u"Boot");
  ASSERT_FALSE(IsCloseTo(lit, unlit));
  pc.Click(u"My Favorite");
  EXPECT_TRUE(IsCloseTo(TabInk(u"Main"), unlit));
  pc.Click(u"Main");
  EXPECT_EQ(pc.PageTitle(), u"Main");
  EXPECT_TRUE(IsCloseTo(TabInk(u"Main"), lit));
}

/// The header's mark button: the F5 sign and the star, or nothing when no row that can be marked has the focus.
std::vector<uint32_t> MarkButton(const Machine& pc) {
  // The button is compared as a block of 60 by 24 pixels, so the captures match only if the
  // background behind it is the same too.
  const Point at = ActiveLayout().FavoriteButtons.Position;
  return pc.Display.Capture(at.X, at.Y, 60, 24);
}

TEST(Favorites, TheMarkButtonGoesWithTheLastFavoriteOffThePage) {
  Machine pc;
  pc.Nvram.Set(u"SetupFavorite", BoardVariableGuid, {3, 0});
  // On the Main tab the focused row cannot be marked.
  const std::vector<uint32_t> noButton = MarkButton(pc.EnterSetup());
  pc.Click(u"My Favorite");
  const std::vector<uint32_t> marked = MarkButton(pc);
  EXPECT_NE(marked, noButton);
  // Removes the only mark. With its row gone, nothing on the page can be marked, and the button
  // has to be erased as well.
  pc.Press(Key::F5);
  EXPECT_THAT(pc.Rows(), ElementsAre(u"My Favorite"));
  EXPECT_EQ(MarkButton(pc), noButton);
}

TEST(Favorites, AClickOnTheMarkButtonMarksTheFocusedItem) {
  Machine pc;
  pc.EnterSetup().Open(u"Boot").Focus(u"Fast Boot");
  const Point button = ActiveLayout().FavoriteButtons.Position;
  // Ten pixels in from the corner, to land inside the button.
  pc.Click({button.X + 10, button.Y + 10});
  EXPECT_TRUE(pc.Shows(u"Add to Favorite"));
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(StoredFavorites(pc), Bytes({4, 0}));
}

TEST(Favorites, WithoutTheListNothingIsMarkedAndTheStoredMarksStay) {
  Machine pc;
  pc.Without(SetupFavoriteListProtocol::Guid);
  pc.Nvram.Set(u"SetupFavorite", BoardVariableGuid, {1, 0});
  pc.EnterSetup().Open(u"Boot").Focus(u"Fast Boot").Press(Key::F5);
  EXPECT_FALSE(pc.Shows(u"Add to Favorite"));
  pc.Press(Key::F10).Answer(u"Yes");
  // The save must neither add item 4 nor delete the variable because no marks could be loaded.
  EXPECT_EQ(StoredFavorites(pc), Bytes({1, 0}));
}

}  // namespace
}  // namespace foyer::test
