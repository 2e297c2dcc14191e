// Leaving setup and staying: the Exit tab's items, the row that starts a program from a disk, and what a driver asks
// for in its answer to a callback.
#include "core/lib/Services.h"
#include "platform/protocols/BootFlow.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/GraphicsOutput.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The pending Num-Lock edit, On to Off, is the probe. Storage tells whether an item saved it, and
// the Boot page tells whether it was thrown away. Each item gets a new machine for No and another
// for Yes, so no run sees what the one before it stored.
TEST(ExitPage, EachItemAsksFirstAndThenSavesOrDiscardsAndStaysLeavesOrResets) {
  enum class Then { Stays, Leaves, Resets };
  const struct {
    std::u16string_view Item;
    std::u16string_view Question;
    bool Saves;
    // Holds for the answer Yes; No is expected to stay in setup whatever the item.
    Then After;
  } cases[] = {
      {u"Save Changes and Exit", u"Save configuration and exit?", true, Then::Leaves},
      {u"Discard Changes and Exit", u"Discard changes and exit setup?", false, Then::Leaves},
      {u"Save Changes and Reset", u"Save configuration changes and exit setup?", true, Then::Resets},
      {u"Discard Changes and Reset", u"Discard changes and exit setup?", false, Then::Resets},
      {u"Save Changes", u"Save configuration?", true, Then::Stays},
      {u"Discard Changes", u"Discard Changes?", false, Then::Stays},
  };
  for (const auto& [item, question, saves, after] : cases) {
    for (const bool yes : {false, true}) {
      // The item names are plain ASCII, so narrowing them character by character loses nothing in
      // the trace.
      SCOPED_TRACE(testing::Message() << std::string(item.begin(), item.end()) << (yes ? ", yes" : ", no"));
      Machine pc;
      pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Open(u"Exit").Open(item);
      ASSERT_TRUE(pc.Shows(question));
      // Taken after setup was entered and before the answer, so a higher count later means that
      // setup was entered again. That is how leaving without a reset is recognised.
      const size_t entries = pc.TimesSignalled(SetupEnterEventGuid);
      pc.Answer(yes ? u"Yes" : u"No");

      const Then expected = yes ? after : Then::Stays;
      EXPECT_EQ(pc.WasReset(), expected == Then::Resets);
      // Staying and leaving both end with an idle machine, and the count of setup entries tells
      // them apart. After a reset neither is looked at.
      if (expected != Then::Resets) {
        ASSERT_TRUE(pc.IsIdle());
        EXPECT_EQ(pc.TimesSignalled(SetupEnterEventGuid) > entries, expected == Then::Leaves);
      }
      // Num-Lock starts as 1. Yes to a saving item stores 0; Yes to a discarding item, or No to
      // either kind, leaves the 1.
      EXPECT_EQ(pc.StoredSetup().NumLock, yes && saves ? 0 : 1);
      // Setup is still up with its own copy of the settings. Yes to Discard Changes brings back
      // On, while Yes to Save Changes and No to any item keep the edited Off.
      if (expected == Then::Stays) {
        EXPECT_TRUE(pc.Open(u"Boot").ShowsValue(u"Bootup Num-Lock", yes && !saves ? u"On" : u"Off"));
      }
    }
  }
}

// Runs the row first with no shell anywhere, where a warning has to be closed and nothing starts,
// and then with a file at one of the paths, where the paths that fail before it must go
// unmentioned.
TEST(ExitPage, TheShellRowTriesEachPathAndSaysWhenNoneIsThere) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Launch EFI Shell");
  EXPECT_TRUE(pc.Shows(u"WARNING"));
  EXPECT_TRUE(pc.Shows(u"Not Found"));
  pc.Answer(u"Ok");
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_THAT(pc.Images.LaunchedNames(), IsEmpty());

  // The second of its paths.
  pc.AddDisk(UsbStick()).Put(u"EFI/Shell.efi", ReturningLoader("shell", EFI_SUCCESS));
  // The disk was added after the first run, so the machine is powered on again before the row is
  // tried.
  pc.PowerOn().EnterSetup().Open(u"Tools").Open(u"Launch EFI Shell");
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("shell"));
  EXPECT_FALSE(pc.Shows(u"Not Found"));
  // The shell returns at once, which must bring the user back to the same page of setup.
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_TRUE(pc.Shows(u"Launch EFI Shell"));
}

// Both shells are present, so the list of launches shows which one wins. A single entry also
// proves that the one on the disk is not started after the built-in one has returned.
TEST(ExitPage, TheShellRowStartsTheShellOfTheFirmwareBeforeAnyOnADisk) {
  // The firmware file that bears the row's own name.
  constexpr EFI_GUID ShellFile = "0B9E47A5-31D6-4F82-8C7B-E45A06D3F219"_guid;
  Machine pc;
  pc.AddDisk(UsbStick()).Put(u"Shell.efi", ReturningLoader("shell on a disk", EFI_SUCCESS));
  pc.Volume.Put(
      {ShellFile, EFI_FV_FILETYPE_APPLICATION, {{EFI_SECTION_PE32, ReturningLoader("built-in shell", EFI_SUCCESS)}}});
  pc.EnterSetup().Open(u"Tools").Open(u"Launch EFI Shell");
  // An assertion and not an expectation, because the next line reads the first launch.
  ASSERT_THAT(pc.Images.LaunchedNames(), ElementsAre("built-in shell"));
  // The path ends in a firmware file node with the same GUID, so the image came from the firmware
  // volume and not from the disk.
  EXPECT_TRUE(pc.Images.Launches[0].Path.ends_with(u"FvFile(0B9E47A5-31D6-4F82-8C7B-E45A06D3F219)"));
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_FALSE(pc.Shows(u"Not Found"));
}

TEST(ExitPage, AShellThatChangesTheModeGivesSetupItsOwnBack) {
  Machine pc;
  pc.Display.UseMonitor(1920, 1080);
  pc.AddDisk(UsbStick()).Put(u"EFI/Shell.efi", ReturningLoader("shell", EFI_SUCCESS));
  // Runs when the shell is launched and plays its part by switching the display to mode 1. Setup
  // has to notice the change once the shell returns.
  pc.Images.OnLaunch = [](const Launch&) {
    auto* output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
    ASSERT_EQ(output->SetMode(output, 1), EFI_SUCCESS);
  };
  pc.EnterSetup().Open(u"Tools").Open(u"Launch EFI Shell");
  ASSERT_THAT(pc.Images.LaunchedNames(), ElementsAre("shell"));
  EXPECT_EQ(pc.Display.Size(), (Resolution{1920, 1080}));
  EXPECT_TRUE(pc.Shows(u"Launch EFI Shell"));
}

// The disk does hold a shell, so the empty list of launches shows that the question took the place
// of the launch and not that nothing was found. Yes then saves the pending edit and resets.
TEST(ExitPage, WithAResetPendingTheShellRowOffersToSaveInstead) {
  Machine pc;
  pc.AddDisk(UsbStick()).Put(u"EFI/Shell.efi", ReturningLoader("shell", EFI_SUCCESS));
  pc.EnterSetup().Open(u"Advanced").Open(u"CPU Configuration").Choose(u"Multithreading", u"Disabled");
  pc.Open(u"Tools").Open(u"Launch EFI Shell");
  EXPECT_TRUE(pc.Shows(u"Save configuration changes and exit setup?"));
  pc.Answer(u"Yes");
  EXPECT_TRUE(pc.WasReset());
  EXPECT_THAT(pc.Images.LaunchedNames(), IsEmpty());
  EXPECT_EQ(pc.StoredSetup().HyperThreading, 0);
}

TEST(BootPage, ALegacyGroupOpensTheOrderOfItsDevices) {
  Machine pc;
  pc.EnterSetup().Open(u"Boot").Open(u"CD/DVD ROM Drive BBS Priorities");
  EXPECT_THAT(pc.Rows(), ElementsAre(u"Boot Option #1"));
  // Esc goes back from the first group's page to the Boot page, where the second group is a row.
  pc.Press(Key::Esc).Open(u"Hard Drive BBS Priorities");
  EXPECT_THAT(pc.Rows(), ElementsAre(u"Boot Option #1", u"Boot Option #2"));
  // The two drives swap places, and the group is stored in its new order.
  pc.Choose(u"Boot Option #1", u"S_SATA3_1: Heron HD 2TB").Press(Key::F10).Answer(u"Yes");
  const Bytes order = pc.Nvram.Get(u"LegacyDevOrder");
  // The ten bytes compared next must exist before iterators to them are formed.
  ASSERT_GE(order.size(), 10u);
  // The bytes are four of device type, two that hold 6, and two for each drive. Drive 1 now stands
  // before drive 0.
  EXPECT_EQ(Bytes(order.begin(), order.begin() + 10),
            Join({Pack(uint32_t{BBS_TYPE_HARDDRIVE}, uint16_t{6}), Pack(uint16_t{1}, uint16_t{0})}));
}

// The boot menu counts each device of a legacy group as an entry of its own, and leaves that count behind for setup.
TEST(ExitPage, TheBootOverrideListsEachOptionOnceAlsoAfterTheBootMenu) {
  // Returns the rows below the heading. The heading itself must be among the rows, as the result
  // starts one past it.
  const auto overrides = [](Machine& pc) {
    const std::vector<std::u16string> rows = pc.Open(u"Exit").Rows();
    return std::vector(std::ranges::find(rows, u"Boot Override") + 1, rows.end());
  };
  // The board has two hard drives, but their legacy group appears here once, under its first
  // drive.
  const std::vector<std::u16string> options = {u"S_SATA3_0: Larkspur SSD 512GB", u"S_SATA3_2: Plover DVD-RW",
                                               u"Onboard LAN Boot Agent"};
  Machine pc;
  EXPECT_EQ(overrides(pc.EnterSetup()), options);
  EXPECT_EQ(overrides(pc.PowerOn().Press(Key::F11).Click(u"Enter Setup")), options);
}

// How the browser ends up. Stays means that it is still running, though perhaps on the page above.
enum class Ending { Stays, Returns, Resets };

struct DriverRequest {
  EFI_BROWSER_ACTION_REQUEST Request;
  /// The box that asks first, if any.
  std::u16string_view Question;
  // Both edited values are expected in the driver's storage.
  bool Saves;
  // Looked at when the browser stays, as is LeavesPage; after a return or a reset no page is left
  // to read.
  bool Reverts;
  bool LeavesPage;
  Ending Then;
};

class DriverRequests : public ShownForms, public testing::WithParamInterface<DriverRequest> {};

// Two switches are turned on. Other is a plain question and Fan is interactive, so the driver is
// called for Fan while the edit of Other is still pending. The request must then act on both edits
// and not just on the question that caused the call.
TEST_P(DriverRequests, AreCarriedOutAfterTheCallback) {
  const DriverRequest& expected = GetParam();
  page.Goto("Inner", 2);
  const auto inner = forms.Form(2, "Inner");
  Switch(inner, "Other", 1);
  Switch(inner, "Fan", 0).Interactive();
  driver.OnCallback = [&](const DriverCallback& call) {
    // The request is set for the changed action alone; callbacks for other actions return success
    // and ask for nothing.
    if (call.Action == EFI_BROWSER_ACTION_CHANGED) *call.Request = expected.Request;
    return EFI_SUCCESS;
  };
  // Fan has to come last, since its change triggers the request.
  Show().Open(u"Inner").Choose(u"Other", u"On").Choose(u"Fan", u"On");
  if (!expected.Question.empty()) {
    ASSERT_TRUE(pc.Shows(expected.Question));
    pc.Answer(u"Yes");
  }

  // Other was edited without a callback, so finding its byte set as well shows that the save
  // covered the whole page.
  EXPECT_EQ(driver.Block[0] == 1 && driver.Block[1] == 1, expected.Saves);
  EXPECT_EQ(pc.HasReturned(), expected.Then == Ending::Returns);
  EXPECT_EQ(pc.WasReset(), expected.Then == Ending::Resets);
  if (expected.Then != Ending::Stays) return;
  ASSERT_TRUE(pc.IsIdle());
  EXPECT_EQ(pc.PageTitle(), expected.LeavesPage ? u"Top" : u"Inner");
  // The values are read on the inner page, so it is opened again if the request led out of it. A
  // submit then shows On and a discard shows Off.
  if (expected.LeavesPage) pc.Open(u"Inner");
  for (const std::u16string_view prompt : {u"Other", u"Fan"}) {
    EXPECT_TRUE(pc.ShowsValue(prompt, expected.Reverts ? u"Off" : u"On")) << std::string(prompt.begin(), prompt.end());
  }
}

// The three requests that end the browser ask first, and the four that concern a form act at once.
// Test names may hold only letters, digits and underscores, so the request's number serves as the
// name.
INSTANTIATE_TEST_SUITE_P(
    Browser, DriverRequests,
    testing::Values(DriverRequest{EFI_BROWSER_ACTION_REQUEST_RESET, u"Discard changes and exit setup?", false, true,
                                  true, Ending::Resets},
                    DriverRequest{EFI_BROWSER_ACTION_REQUEST_SUBMIT, u"Save configuration and exit?", true, false, true,
                                  Ending::Returns},
                    DriverRequest{EFI_BROWSER_ACTION_REQUEST_EXIT, u"Discard changes and exit setup?", false, true,
                                  true, Ending::Returns},
                    DriverRequest{EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT, {}, true, false, true, Ending::Stays},
                    DriverRequest{EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT, {}, false, true, true, Ending::Stays},
                    DriverRequest{EFI_BROWSER_ACTION_REQUEST_FORM_APPLY, {}, true, false, false, Ending::Stays},
                    DriverRequest{EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD, {}, false, true, false, Ending::Stays}),
    [](const testing::TestParamInfo<DriverRequest>& info) { return "Request" + std::to_string(info.param.Request); });

}  // namespace
}  // namespace foyer::test
