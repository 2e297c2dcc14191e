// Setup runs from entry to exit: saving, discarding, defaults, the start page, and other drivers' SendForm.
#include <gmock/gmock.h>

#include "browser/setup/SetupRun.h"
#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/FormBrowser2.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ShownForms.h"

namespace foyer::test {
namespace {

uint16_t StoredTimeout(const Machine& pc) { return pc.Nvram.As<uint16_t>(u"Timeout"); }

// Num-Lock is stored in the "Setup" variable and the timeout in "Timeout", so refusing one name
// shows that a failed write does not stop the other. The new timeout of 7 must arrive while the
// stored Num-Lock keeps its 1.
TEST(Saving, ARefusedWriteIsToldTheRestIsWrittenAndSetupGoesOn) {
  Machine pc;
  pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off");
  pc.Focus(u"Setup Prompt Timeout").Type(u"7").Press(Key::Enter);
  pc.Nvram.RefusedWrites[u"Setup"] = EFI_WRITE_PROTECTED;
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Some settings could not be saved."));
  pc.Answer(u"Ok");
  // Setup is back to waiting for keys, with no reset, so the unsaved edit is still there to be
  // tried again.
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_EQ(StoredTimeout(pc), 7);
  EXPECT_EQ(pc.StoredSetup().NumLock, 1);

  // Once the store takes it, the same edit is saved, and setup ends in a reset.
  pc.Nvram.RefusedWrites.clear();
  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.StoredSetup().NumLock, 0);
}

TEST(Saving, F10AnsweredNoGoesOnAndEscThrowsTheEditsAway) {
  Machine pc;
  pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Press(Key::F10).Answer(u"No");
  EXPECT_TRUE(pc.ShowsValue(u"Bootup Num-Lock", u"Off"));
  // The writes are counted just before Esc, so those made while entering setup do not count
  // against the discard.
  const size_t setupWrites = pc.Nvram.WritesTo(u"Setup");
  const size_t languageWrites = pc.Nvram.WritesTo(u"PlatformLang");

  pc.Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(u"Discard changes and exit setup?"));
  pc.Answer(u"Yes");
  EXPECT_FALSE(pc.WasReset());
  // Comparing counts catches even a write that puts back the same value, which the check of the
  // stored Num-Lock would miss.
  EXPECT_EQ(pc.Nvram.WritesTo(u"Setup"), setupWrites);
  EXPECT_EQ(pc.Nvram.WritesTo(u"PlatformLang"), languageWrites);
  EXPECT_EQ(pc.StoredSetup().NumLock, 1);
}

TEST(Defaults, F9AsksLoadsThemAndF10StoresThem) {
  Machine pc;
  pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Press(Key::F10).Answer(u"Yes");
  // The rest needs a stored Off. With On still stored, loading the default On would change nothing
  // that could be seen.
  ASSERT_EQ(pc.StoredSetup().NumLock, 0);

  pc.PowerOn().EnterSetup().Open(u"Boot").Press(Key::F9);
  EXPECT_TRUE(pc.Shows(u"Load UEFI Defaults?"));
  pc.Answer(u"No");
  EXPECT_TRUE(pc.ShowsValue(u"Bootup Num-Lock", u"Off"));
  pc.Press(Key::F9).Answer(u"Yes");
  EXPECT_TRUE(pc.ShowsValue(u"Bootup Num-Lock", u"On"));
  // Loading the defaults changes just the values being edited. The store keeps 0 until F10 is
  // answered with Yes.
  EXPECT_EQ(pc.StoredSetup().NumLock, 0);

  pc.Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.StoredSetup().NumLock, 1);
}

// The settings 0, 5 and 8 name pages. 9 and 0xFF name none and must fall back to Main instead of
// leaving setup without a page.
TEST(SetupRun, TheStartPageSettingChoosesTheFirstPage) {
  const struct {
    uint8_t Setting;
    std::u16string_view Title;
  } cases[] = {{0, u"Main"}, {5, u"Boot"}, {8, u"My Favorite"}, {9, u"Main"}, {0xFF, u"Main"}};
  for (const auto& [setting, title] : cases) {
    SCOPED_TRACE(setting);
    Machine pc;
    pc.PowerOn();
    // The variable is read, changed in one field and written back whole, so the other settings
    // keep their stored values.
    SetupVariable setup = pc.StoredSetup();
    setup.StartPage = setting;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    EXPECT_EQ(pc.EnterSetup().PageTitle(), title);
  }
}

TEST(SetupRun, EnteringAndLeavingOverAndOverLeavesNothingBehind) {
  Machine pc;
  pc.PowerOn();
  EFI_STATUS status = EFI_NOT_STARTED;
  // A run makes an edit and throws it away, so the cleanup is tested with changes pending. The
  // edit writes nothing, which lets every run start from the same stored values.
  const auto enterAndLeave = [&] {
    pc.Run([&] { status = RunSetup(); }).Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off");
    pc.Press(Key::Esc).Answer(u"Yes");
    ASSERT_TRUE(pc.HasReturned());
    EXPECT_EQ(status, EFI_SUCCESS);
  };
  // The first run keeps what lasts for the whole boot: the tabs, and the texts made at run time.
  enterAndLeave();
  // The census is taken after the first run, because what that run keeps for the whole boot would
  // otherwise look like a leak.
  const Census before = pc.TakeCensus();
  // The mark plays no part in the comparison. It lets a failure list the allocations made after
  // this point that are still held.
  const size_t mark = pc.Pool.Allocations();
  for (int run = 0; run < 3; ++run) enterAndLeave();
  EXPECT_EQ(pc.TakeCensus(), before) << pc.Pool.LeaksSince(mark);
}

// Calls `SendForm` the way another driver would, without going through setup, and keeps what it
// returned for the test to check.
class SentForms : public ShownForms {
 protected:
  /// Shows the forms at the caller's priority level, and notes the level that `SendForm` returns at.
  void ShowAt(EFI_TPL level) {
    pc.Run([this, level] {
      const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
      const EFI_HII_HANDLE handles[] = {driver.Handle()};
      const EFI_TPL outside = gBootServices->RaiseTPL(level);
      status = browser->SendForm(browser, handles, 1, nullptr, 0, nullptr, nullptr);
      // UEFI has no call that reads the current level, but `RaiseTPL` returns the level it leaves.
      // Raising to the highest level is allowed from any other, so this reads the level without
      // risk of an illegal lowering.
      returnedAt = gBootServices->RaiseTPL(TPL_HIGH_LEVEL);
      // The levels are restored in the reverse order of the raises: first the one `SendForm`
      // returned at, then the one from before the call.
      gBootServices->RestoreTPL(returnedAt);
      gBootServices->RestoreTPL(outside);
    });
  }

  // Starts as an error, so a run that never reaches `SendForm` cannot pass for a success.
  EFI_STATUS status = EFI_NOT_STARTED;
  EFI_TPL returnedAt = 0;
};

// Unlike setup, Esc here asks nothing before it leaves. The edit is dropped, so the first byte of
// the driver's block stays 0.
TEST_F(SentForms, EscLeavesAtOnceAtTheCallersPriorityAndLeavesNothingBehind) {
  Switch(page, "Fan");
  pc.PowerOn();
  driver.Publish(forms);
  const auto showAndLeave = [this] {
    ShowAt(TPL_CALLBACK);
    pc.Choose(u"Fan", u"On").Press(Key::Esc);
    ASSERT_TRUE(pc.HasReturned());
    EXPECT_EQ(status, EFI_SUCCESS);
    EXPECT_EQ(returnedAt, TPL_CALLBACK);
    EXPECT_EQ(driver.Block[0], 0);
  };
  showAndLeave();
  const Census before = pc.TakeCensus();
  const size_t mark = pc.Pool.Allocations();
  for (int run = 0; run < 3; ++run) showAndLeave();
  EXPECT_EQ(pc.TakeCensus(), before) << pc.Pool.LeaksSince(mark);
}

TEST_F(SentForms, ADriversWriteChangesOnlyTheFieldsThatItNames) {
  Switch(page, "Fan").Interactive();
  driver.OnCallback = [](const DriverCallback& call) {
    if (call.Action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
    const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
    // The second field has one byte more than its width, and the third runs past the end of the block.
    std::u16string fields = u"OFFSET=2&WIDTH=1&VALUE=07&OFFSET=4&WIDTH=1&VALUE=0505&OFFSET=3f&WIDTH=2&VALUE=0909";
    // The size is in bytes and includes the terminating null character.
    UINTN size = (fields.size() + 1) * sizeof(char16_t);
    // The `false` asks the browser to take these values in, not to hand its own out.
    return browser->BrowserCallback(browser, &size, fields.data(), false, &Guid, u"Data");
  };
  Show().Choose(u"Fan", u"On");
  // Starting from 64 zero bytes makes any stray write fail the comparison. The value 0505 with a
  // width of 1 may set byte 4 but not byte 5, and the field at 3F may set just the last byte.
  Bytes expected(64);
  expected[0] = 1;
  expected[2] = 7;
  expected[4] = 5;
  expected[0x3F] = 9;
  EXPECT_EQ(Saved(), expected);
}

// The refusal must not harm the outer form: its callback still succeeds, the edit stays on screen,
// and saving stores it.
TEST_F(SentForms, ANestedSendFormIsRefusedWithAMessage) {
  Switch(page, "Fan").Interactive();
  EFI_STATUS nested = EFI_NOT_STARTED;
  driver.OnCallback = [&](const DriverCallback& call) {
    if (call.Action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
    const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
    const EFI_HII_HANDLE handles[] = {driver.Handle()};
    // The status is kept aside instead of returned, because an error from the callback could
    // affect the outer question too.
    nested = browser->SendForm(browser, handles, 1, nullptr, 0, nullptr, nullptr);
    return EFI_SUCCESS;
  };
  Show().Choose(u"Fan", u"On");
  EXPECT_TRUE(pc.Shows(u"SendForm Unsupported"));
  EXPECT_TRUE(pc.Shows(u"SendForm Not suppored Nestedly or from Valid Setup Context!"));
  pc.Answer(u"Ok");
  EXPECT_EQ(nested, EFI_UNSUPPORTED);
  EXPECT_TRUE(pc.ShowsValue(u"Fan", u"On"));
  EXPECT_EQ(Saved()[0], 1);
}

}  // namespace
}  // namespace foyer::test
