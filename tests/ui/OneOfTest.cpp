// Option questions and their lists.
#include "tests/support/ScreenText.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

using OneOf = ShownForms;
using testing::ElementsAre;

TEST_F(OneOf, OptionsWithoutATextAreNeverOffered) {
  // An option's value is its place in the list, the empty ones included: Slow is 0 and Fast is 2.
  // Plus and Minus skip 1 and 3, and go round at both ends.
  page.OneOf("Mode", store.At(0, 1)).Options({"Slow", "", "Fast", ""});
  page.OneOf("Blank", store.At(1, 1)).Options({"", ""});
  page.OneOf("Bare", store.At(2, 1));
  EXPECT_TRUE(Show().Press(u'+').ShowsValue(u"Mode", u"Fast"));
  EXPECT_TRUE(pc.Press(u'+').ShowsValue(u"Mode", u"Slow"));
  EXPECT_TRUE(pc.Press(u'-').ShowsValue(u"Mode", u"Fast"));
  EXPECT_TRUE(pc.Press({Key::Enter, Key::Up, Key::Enter}).ShowsValue(u"Mode", u"Slow"));
  pc.Choose(u"Mode", u"Fast");
  // Neither question has an option to offer, so no key may change its value, which stays at 0
  // below, or open an empty list that would catch the keys that follow.
  for (const auto* prompt : {u"Blank", u"Bare"}) pc.Focus(prompt).Press({u'+', u'-', Key::Enter});
  EXPECT_THAT(std::span(Saved()).first(3), ElementsAre(2, 0, 0));
}

TEST_F(OneOf, EveryWayOfDismissingTheListKeepsTheValue) {
  Switch(page, "Power").Interactive();
  // Choosing the current option changes nothing, and must not make the next Esc count as a choice.
  Show().Choose(u"Power", u"Off");
  // Calls made while the form opened are dropped, so that whatever is found at the end comes from
  // the three dismissals.
  driver.Calls.clear();
  // Each time Down first moves to On. If the list took over the marked option on closing, the
  // value would change and the driver would hear of it.
  pc.Press({Key::Enter, Key::Down, Key::Esc});
  pc.Press({Key::Enter, Key::Down}).MoveMouse({5, 5}).RightClick();
  pc.Press({Key::Enter, Key::Down}).Click(Point{707, 342});
  EXPECT_TRUE(pc.ShowsValue(u"Power", u"Off"));
  EXPECT_THAT(driver.Calls, ElementsAre());
}

TEST_F(OneOf, TheDriverIsAskedOnceAndMayRefuse) {
  Switch(page, "Power").Id(7).Interactive();
  Show();
  driver.Calls.clear();
  EXPECT_TRUE(pc.Click(u"Power").Click(u"On").ShowsValue(u"Power", u"On"));
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 7 = 1", "CHANGED 7 = 1"));
  // From On, Plus would go round to Off. The driver's refusal has to bring the old value back to
  // the row.
  driver.OnCallback = [](const DriverCallback&) { return EFI_ACCESS_DENIED; };
  EXPECT_TRUE(pc.Press(u'+').ShowsValue(u"Power", u"On"));
}

TEST_F(OneOf, AValueThatIsNoOptionIsRepairedAtItsFullWidth) {
  page.OneOf("With default", store.At(0, 4)).Options({"A", "B", "C"}).Default(2);
  // The values differ only above their lower two bytes, so a repair that wrote or compared fewer
  // than four could not tell them apart. Without a default the smaller value is taken, though it
  // is listed second.
  page.OneOf("Without", store.At(4, 4)).Option("High", 0x90000).Option("Low", 0x30000);
  std::ranges::fill(driver.Block, 0xEE);
  EXPECT_TRUE(Show().ShowsValue(u"Without", u"Low"));
  // 0x30000 is stored with its low byte first, as 0, 0, 3, 0. The ninth byte still has the
  // filling, so the repair does not write past its question.
  EXPECT_THAT(std::span(Saved()).first(9), ElementsAre(2, 0, 0, 0, 0, 0, 3, 0, 0xEE));
}

TEST_F(OneOf, AReadOnlyQuestionTakesTheFocusAndNothingElse) {
  Switch(page, "Locked").ReadOnly();
  // The picture spans the full width below the header, so a list or a message that opened would
  // show up as a difference.
  const auto before = Show().Display.Capture(0, 150, 1024, 570);
  pc.Press({u'+', Key::Enter});
  EXPECT_EQ(pc.FocusedRow(), u"Locked");
  EXPECT_TRUE(pc.Display.Capture(0, 150, 1024, 570) == before);
}

TEST_F(OneOf, RefreshesFromItsDriverButNotDuringAnEdit) {
  Switch(page, "Other", 1);
  Switch(page, "Sensor").Refresh(1);
  // Enter opens the list of Other, which has the focus as the first row. Sensor waits although it
  // is not the question being edited.
  Show().Press(Key::Enter);
  driver.Extracted.clear();
  // The value changes behind the form's back, so the row can learn of it only by asking the
  // driver. Three seconds are enough for several refreshes of one second each.
  driver.Block[0] = 1;
  pc.Wait(3);
  EXPECT_THAT(driver.Extracted, ElementsAre());
  EXPECT_TRUE(pc.Press(Key::Esc).Wait(3).ShowsValue(u"Sensor", u"On"));
}

TEST_F(OneOf, ALongListScrollsByKeysWheelAndThumb) {
  std::vector<tools::Text> names;
  for (int number = 0; number < 40; ++number) names.emplace_back(RowName(number));
  page.OneOf("Many", store.At(0, 1)).Options(names);
  Show().Press(Key::Enter);
  // Fifteen entries are in view, from Row 00 to Row 14, so the names also give each option's
  // value.
  EXPECT_TRUE(pc.Shows(u"Row 14") && !pc.Shows(u"Row 15"));
  // Three pages of fifteen would be 45 entries, more than there are, so the last press has to stop
  // at the end and not go round.
  EXPECT_TRUE(pc.Press(Key::PageDown, 3).Press(Key::Enter).ShowsValue(u"Many", u"Row 39"));

  constexpr int BarX = 715;
  // The list opens at its last entry, which puts the thumb at the bottom. The drag goes on above
  // the list and still counts.
  pc.Press(Key::Enter).Drag({BarX, 600}, {BarX, 20});
  EXPECT_TRUE(pc.Shows(u"Row 00") && !pc.Shows(u"Row 15"));
  // A row's share of the track is ten pixels.
  pc.Drag({BarX, 300}, {BarX, 304});
  EXPECT_TRUE(pc.Shows(u"Row 00")) << "the thumb moves the view no further than it is dragged";
  pc.Click({BarX, 385});
  EXPECT_TRUE(!pc.Shows(u"Row 00") && pc.Shows(u"Row 15")) << "a click just under the thumb moves on by a row";
  pc.Drag({BarX, 320}, {BarX, 316});
  EXPECT_TRUE(!pc.Shows(u"Row 00") && pc.Shows(u"Row 15")) << "nor does a drag a little way up move it back";
  // The entry under the pointer becomes the marked one, and the wheel moves on from there: 3 and
  // 20 make 23.
  pc.MoveMouse(FindText(u"Row 03")->Area.Center()).Wheel(20).Press(Key::Enter);
  EXPECT_TRUE(pc.ShowsValue(u"Many", u"Row 23"));
}

TEST_F(OneOf, AWideOptionIsCutOnTheButtonAndItsListStaysOnTheScreen) {
  page.OneOf("Wide", store.At(0, 1)).Options({"Start " + std::string(300, 'W')});
  EXPECT_TRUE(Show().ShowsValue(u"Wide", u"Start") && pc.Shows(u"W..."));
  pc.Press(Key::Enter);
  // Only the beginning is searched for, as the rest is cut off in the list too. The pointer has to
  // be checked before the next line reads the place.
  const auto entry = FindText(u"Start WWWWWWWWWWWWWWWWWWWW");
  ASSERT_TRUE(entry);
  EXPECT_GT(entry->Area.X, 20);
  EXPECT_TRUE(pc.Shows(u"W..."));
}

TEST(BootOrder, PlusAndMinusExchangeNeighbours) {
  Machine pc;
  pc.EnterSetup();
  Bytes order = pc.Nvram.Get(u"BootOrder");
  // An entry takes two bytes, and the rotation below needs three of them.
  ASSERT_GE(order.size(), 6U);
  pc.Open(u"Boot").Focus(u"Boot Option #1").Press({u'+', u'-'}).Focus(u"Boot Option #3").Press(u'+');
  pc.Press(Key::F10).Answer(u"Yes");
  // The first three entries go from 1, 2, 3 to 2, 3, 1. That is what two exchanges of neighbours
  // give, first 1 with 2 and then 1 with 3, and the entries behind them stay.
  std::rotate(order.begin(), order.begin() + 2, order.begin() + 6);
  EXPECT_EQ(pc.Nvram.Get(u"BootOrder"), order);
}

TEST(DriverOrder, ChoosingADriverForAPlaceSwapsItThereAndDisablingItKeepsItBehind) {
  Machine pc;
  const Bytes path = pc.AddDisk().FilePath(u"\\drivers\\net.efi");
  for (const auto& [name, description] :
       {std::pair{u"Driver0001", u"Network driver"}, {u"Driver0002", u"Disk driver"}}) {
    // This is the layout of a UEFI load option: the attributes, of which 1 means active, the
    // length of the path, the description and the path itself. The length must be that of the path
    // alone.
    const Bytes option = Join({Pack(uint32_t{1}, static_cast<uint16_t>(path.size())), PackText(description), path});
    pc.Nvram.Set(name, EFI_GLOBAL_VARIABLE, option);
  }
  pc.Nvram.Set(u"DriverOrder", EFI_GLOBAL_VARIABLE, Pack(uint16_t{1}, uint16_t{2}));
  pc.EnterSetup().Open(u"Boot");
  EXPECT_TRUE(pc.ShowsValue(u"Driver Option #1", u"Network driver"));
  // Disk driver comes from the second place, so Network driver has to move there. Without the
  // exchange one driver would be listed twice and the other lost.
  pc.Choose(u"Driver Option #1", u"Disk driver");
  EXPECT_TRUE(pc.ShowsValue(u"Driver Option #2", u"Network driver"));
  // The first place holds Disk driver by now, so that is the one disabled, and Network driver
  // moves up.
  pc.Choose(u"Driver Option #1", u"Disabled");
  EXPECT_TRUE(pc.ShowsValue(u"Driver Option #1", u"Network driver"));
  pc.Press(Key::F10).Answer(u"Yes");
  // The disabled driver keeps its place behind the others, and is no longer loaded.
  EXPECT_EQ(pc.Nvram.Get(u"DriverOrder"), Pack(uint16_t{1}, uint16_t{2}));
  // The first byte of an option is the lowest of its attributes, where the active bit is.
  EXPECT_EQ(pc.Nvram.Get(u"Driver0001").at(0), 1);
  EXPECT_EQ(pc.Nvram.Get(u"Driver0002").at(0), 0);
}

}  // namespace
}  // namespace foyer::test
