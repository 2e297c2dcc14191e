// Other drivers' forms as the user meets them in setup.
#include <gmock/gmock.h>

#include "reference/board/lighting/Lighting.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"
#include "tests/support/FormEngine.h"

namespace foyer::test {
namespace {

using reference::LightingEffect;
using reference::LightingSettings;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Hands the machine back, so that a test can carry on the chain of key presses from the opened
// page.
Machine& OpenDriverPage(Machine& pc, std::u16string_view title) {
  return pc.EnterSetup().Open(u"Advanced").Open(u"Device Drivers").Open(title);
}

// The page keeps its values in more than one store: the effect, rate and name end up in Lighting,
// the standby switch in a variable of its own. One save has to write them all.
TEST(Lighting, EveryKindOfStoreIsEditedAndSaved) {
  Machine pc;
  OpenDriverPage(pc, u"Case Lighting").Choose(u"Effect", u"Pulse").Choose(u"Lit in Standby", u"Enabled");
  pc.Focus(u"Pulses per Minute").Type(u"77").Press(Key::Enter);
  pc.Focus(u"Profile Name").Type(u"Dusk").Press(Key::Enter);
  // Edits stay in setup's cache until they are saved.
  EXPECT_FALSE(pc.Nvram.Has(u"Lighting"));

  pc.Press(Key::F10).Answer(u"Yes");
  const auto stored = pc.Nvram.As<LightingSettings>(u"Lighting");
  EXPECT_EQ(stored.Look.Effect, LightingEffect::Pulse);
  EXPECT_EQ(stored.Rate, 77);
  EXPECT_EQ(std::u16string(stored.Profile), u"Dusk");
  EXPECT_EQ(pc.Nvram.Get(u"LightingStandby"), Bytes{1});

  // Started again, the page has to show the name from the stored variable, not from what setup
  // still held.
  OpenDriverPage(pc.PowerOn(), u"Case Lighting");
  EXPECT_TRUE(pc.ShowsValue(u"Profile Name", u"Dusk"));
}

TEST(Lighting, ThePageFollowsItsConditionsItsEventAndItsUpdate) {
  Machine pc;
  OpenDriverPage(pc, u"Case Lighting").Focus(u"Brightness (%)").Type(u"100").Press(Key::Enter);
  EXPECT_TRUE(pc.ShowsValue(u"Power Draw (mW)", u"3600"));
  pc.Choose(u"Effect", u"Off");
  // The effect Off hides the brightness row at once, without the page being left and opened again.
  EXPECT_THAT(pc.Rows(), Not(Contains(u"Brightness (%)")));

  // The driver rewrites its forms during the scan. The new strip's row must appear, while the
  // unsaved choice of Off stays and Esc still leads one page up.
  pc.Focus(u"Scan for Strips").Press(Key::Enter);
  EXPECT_TRUE(pc.ShowsValue(u"ARGB 2", u"18 LED"));
  EXPECT_TRUE(pc.ShowsValue(u"Effect", u"Off"));
  EXPECT_EQ(pc.Press(Key::Esc).PageTitle(), u"Device Drivers");
}

TEST(Lighting, TheTemperatureRowFollowsTheReadingsWhileThePageShows) {
  Machine pc;
  // A brightness of 25 is expected to bring the reading to 29 °C, and switching the effect off to
  // bring it down to 24 °C.
  OpenDriverPage(pc, u"Case Lighting").Focus(u"Brightness (%)").Type(u"25").Press(Key::Enter);
  // The driver is asked for a reading every few seconds, and the row shows each one without a key pressed.
  pc.Wait(60);
  EXPECT_TRUE(pc.Shows(u"29 °C"));
  pc.Choose(u"Effect", u"Off").Wait(60);
  EXPECT_TRUE(pc.Shows(u"24 °C"));
}

TEST(Lighting, TheStepsPageSetsTheBrightnessThroughItsExpression) {
  Machine pc;
  OpenDriverPage(pc, u"Case Lighting").Open(u"Brightness Steps");
  EXPECT_TRUE(pc.ShowsValue(u"Step", u"Medium"));
  // Brightness is not typed in this test: choosing Full has to set it to 100, and the save has to
  // store both the step and the brightness.
  pc.Choose(u"Step", u"Full").Press(Key::Esc);
  EXPECT_TRUE(pc.ShowsValue(u"Brightness (%)", u"100"));
  pc.Press(Key::F10).Answer(u"Yes");
  const auto stored = pc.Nvram.As<LightingSettings>(u"Lighting");
  EXPECT_EQ(stored.Look.Brightness, 100);
  EXPECT_EQ(stored.Look.Step, 4);
}

// The driver's actions ask the browser to keep or undo the page's edits, and to go back.
TEST(Lighting, TheLeavingActionsKeepOrUndoThePage) {
  // Each action gets a machine of its own, so that what the first one stored cannot help the
  // second.
  for (const auto& [action, kept] : {std::pair{u"Apply and Go Back", true}, {u"Undo and Go Back", false}}) {
    Machine pc;
    OpenDriverPage(pc, u"Case Lighting").Choose(u"Effect", u"Pulse").Focus(action).Press(Key::Enter);
    EXPECT_EQ(pc.PageTitle(), u"Device Drivers");
    EXPECT_EQ(pc.Nvram.Has(u"Lighting"), kept);
    if (kept) EXPECT_EQ(pc.Nvram.As<LightingSettings>(u"Lighting").Look.Effect, LightingEffect::Pulse);
    // Opening the page again within the same session shows whether the edit was kept or undone in
    // setup itself, in addition to the variable checked above.
    pc.Open(u"Case Lighting");
    EXPECT_TRUE(pc.ShowsValue(u"Effect", kept ? u"Pulse" : u"Steady"));
  }

  // A page that cannot be kept stays, with its edits, and says so.
  Machine pc;
  // Makes the firmware refuse each write of this variable, so that the action cannot keep the
  // page.
  pc.Nvram.RefusedWrites[u"Lighting"] = EFI_DEVICE_ERROR;
  OpenDriverPage(pc, u"Case Lighting").Choose(u"Effect", u"Pulse").Focus(u"Apply and Go Back").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Some settings could not be saved."));
  pc.Answer(u"Ok");
  EXPECT_EQ(pc.PageTitle(), u"Case Lighting");
  EXPECT_TRUE(pc.ShowsValue(u"Effect", u"Pulse"));
}

TEST(Lighting, ADriverThatAsksForItsFormsInsideSetupIsTurnedAway) {
  Machine pc;
  OpenDriverPage(pc, u"Case Lighting").Focus(u"Show on Its Own").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"SendForm Not suppored Nestedly or from Valid Setup Context!"));
  pc.Press(Key::Enter);
  EXPECT_EQ(pc.PageTitle(), u"Case Lighting");
  // Setup has to be waiting for keys again, with its page intact, after the driver's request has
  // been refused.
  EXPECT_TRUE(pc.IsIdle());
}

TEST(Lighting, UntilAScanTheControllerAsksToBeConfiguredAndOpensItsPage) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Driver Health").Open(u"Case Lighting Driver     Configuration Required");
  pc.Open(u"Case Light Strips     Configuration Required");
  EXPECT_EQ(pc.PageTitle(), u"Case Lighting");
  // The scan rewrites the forms, and the way back still leads to where the page was opened from.
  pc.Focus(u"Scan for Strips").Press(Key::Enter).Press(Key::Esc);
  EXPECT_EQ(pc.PageTitle(), u"Driver Health");
  EXPECT_THAT(pc.Rows(), Contains(u"Case Light Strips     Healthy"));
}

class DriverPage : public testing::Test {
 protected:
  DriverPage() {
    // Only registers the publishing, which happens when the machine starts. A test can therefore
    // go on adding to the form until it first opens the page.
    pc.BeforeEntry([this] { driver.Publish(set); });
  }

  // Empties the log as it returns it, so each expectation sees only the calls made since the one
  // before.
  std::vector<std::string> TakeCalls() { return std::exchange(driver.Calls, {}); }

  Machine pc;
  FormDriver driver;
  tools::FormSet set{TestVendor, "Device"};
  const tools::VarStore data = set.BufferStore("Data", TestVendor, 64);
  const tools::Block form = set.Form(1, "Form");
  // Its id is the 1 in the logged calls, and Interactive is what makes the driver be called for
  // it.
  const tools::Item mode = form.OneOf("Mode", data.At(0, 1)).Options({"Slow", "Fast"}).Id(1).Interactive();
};

TEST_F(DriverPage, CallbacksComeInTheirOrderFromOpenToClose) {
  form.Checkbox("Switch", data.At(1, 1)).Id(2).Interactive();
  // The driver's stored value for Switch, which has to come back in the RETRIEVE call for question
  // 2.
  driver.Block[1] = 1;
  OpenDriverPage(pc, u"Device");
  EXPECT_THAT(TakeCalls(), ElementsAre("FORM_OPEN 1", "FORM_OPEN 2", "RETRIEVE 1 = 0", "RETRIEVE 2 = 1"));
  pc.Choose(u"Mode", u"Fast");
  EXPECT_THAT(TakeCalls(), ElementsAre("CHANGING 1 = 1", "CHANGED 1 = 1"));
  pc.Press(Key::F7).Answer(u"Yes");
  // Loading the previous values retrieves each question again, and Mode is back at the stored 0
  // instead of the chosen 1.
  EXPECT_THAT(TakeCalls(), ElementsAre("RETRIEVE 1 = 0", "RETRIEVE 2 = 1"));
  pc.Press(Key::Esc, 3).Answer(u"Yes");
  // With nothing to boot, setup opens again.
  driver.Calls.erase(std::ranges::find(driver.Calls, "FORM_OPEN 1"), driver.Calls.end());
  EXPECT_THAT(TakeCalls(), ElementsAre("RETRIEVE 1 = 0", "RETRIEVE 2 = 1", "FORM_CLOSE 1 = 0", "FORM_CLOSE 2 = 1"));
  // The only change was undone before leaving, so the driver must not be given any configuration.
  EXPECT_THAT(driver.Routed, testing::IsEmpty());
}

TEST_F(DriverPage, AFailedCheckKeepsThePageOrStopsTheSave) {
  const tools::Item limit = form.OneOf("Limit", data.At(1, 1)).Options({"None", "Strict"});
  // The two checks act at different moments: the first when the page is left, the second when the
  // settings are saved. Both depend on Limit, but only the first also on Mode.
  limit.InconsistentIf(limit == 1 && mode == 1, "Too fast for that").NoSubmitIf(limit == 1, "No limits allowed");
  OpenDriverPage(pc, u"Device").Choose(u"Mode", u"Fast").Choose(u"Limit", u"Strict").Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(u"Inconsistency error") && pc.Shows(u"Too fast for that"));
  EXPECT_EQ(pc.Press(Key::Enter).PageTitle(), u"Device");

  // Brings the page to Strict with Slow, which is consistent but may not be submitted. The page
  // can now be left, and the save is what fails.
  pc.Choose(u"Limit", u"None").Choose(u"Mode", u"Slow").Choose(u"Limit", u"Strict");
  pc.Press(Key::Esc).Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Submit error") && pc.Shows(u"No limits allowed"));
  pc.Press(Key::Enter);
  // The machine is still running setup: a refused save must not go on to the reset.
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_THAT(driver.Routed, testing::IsEmpty());
}

// A driver may act on every configuration it is given: the platform's network boot driver adds a boot option each time.
TEST_F(DriverPage, ASaveGivesTheDriverOnlyWhatChanged) {
  OpenDriverPage(pc, u"Device");
  // Nothing was edited, so the save still resets the machine but must not route anything to the
  // driver.
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.WasReset());
  EXPECT_THAT(driver.Routed, testing::IsEmpty());

  OpenDriverPage(pc.PowerOn(), u"Device").Choose(u"Mode", u"Fast");
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(driver.Routed.size(), 1);
  EXPECT_EQ(driver.Block[0], 1);
}

TEST_F(DriverPage, ADriverMayRemoveThePageThatCalledIt) {
  form.Action("Detach").Id(2).Interactive();
  driver.OnCallback = [&](const DriverCallback& call) {
    // The form set disappears while the browser is still waiting for this call to return, so the
    // browser has to cope with the page, the control and its opcode being gone afterwards.
    if (call.Question == 2 && call.Action == EFI_BROWSER_ACTION_CHANGING) driver.Remove();
    return EFI_SUCCESS;
  };
  OpenDriverPage(pc, u"Device").Focus(u"Detach").Press(Key::Enter);
  EXPECT_NE(pc.PageTitle(), u"Device");
  // Only the firmware's own lighting page is left in the list.
  EXPECT_THAT(pc.Open(u"Advanced").Open(u"Device Drivers").Rows(), ElementsAre(u"Case Lighting"));
}

TEST_F(DriverPage, AFormThatAnUpdateDropsGivesWayToTheTopOfItsFormSet) {
  form.Goto("Down", 2);
  set.Form(2, "Below").Checkbox("Switch", data.At(1, 1));
  // The same form set without its second form, which is the one on the screen when the update
  // arrives.
  tools::FormSet smaller{TestVendor, "Device"};
  smaller.BufferStore("Data", TestVendor, 64);
  smaller.Form(1, "Form").OneOf("Mode", data.At(0, 1)).Options({"Slow", "Fast"});
  OpenDriverPage(pc, u"Device").Open(u"Down");
  // Run makes the update happen as code on the machine would, and Settle lets setup react to it
  // before the page is checked.
  pc.Run([&] { driver.Update(smaller); }).Settle();
  EXPECT_EQ(pc.PageTitle(), u"Device");
  EXPECT_EQ(pc.Press(Key::Esc).PageTitle(), u"Device Drivers");
}

// The list is full once, however many stores the form set declares past it.
TEST_F(DriverPage, TooManyVariablesAreReportedOnceAndSetupGoesOn) {
  for (int n = 0; n < 1000; ++n) set.BufferStore("Store" + std::to_string(n), TestVendor, 1);
  OpenDriverPage(pc, u"Device");
  EXPECT_TRUE(pc.Shows(u"Reached VRB Maximum supported variables"));
  // Measured while the message is on the screen, to compare with the memory in use once it has
  // gone.
  const size_t held = pc.Pool.BytesInUse();
  pc.Wait(25);
  EXPECT_FALSE(pc.Shows(u"Reached VRB Maximum supported variables"));
  // What the message kept, its box's picture, is less than the screen's pixels.
  const Resolution screen = pc.Display.Size();
  // The subtraction is unsigned: if more memory were in use than before, it would wrap round to a
  // huge number, and the check would fail then too. The size_t at the front makes the product
  // count in that type.
  EXPECT_LT(held - pc.Pool.BytesInUse(), size_t{screen.Width} * screen.Height * sizeof(uint32_t));
  // Setup has to remain usable after the message, even though the list of variables is full.
  pc.Choose(u"Mode", u"Fast");
  EXPECT_TRUE(pc.ShowsValue(u"Mode", u"Fast"));
}

}  // namespace
}  // namespace foyer::test
