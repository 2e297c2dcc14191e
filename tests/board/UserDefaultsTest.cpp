// Named profiles of setup values, kept in board variables.
#include <cstring>
#include <gmock/gmock.h>

#include "browser/security/Passwords.h"
#include "browser/special/ExitActions.h"
#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/UserDefault.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

// The name as stored: UTF-16, low byte first, zero-filled to 42 bytes. "User Default 1" takes 28
// bytes and leaves 14 zeros. Names must be plain ASCII and at most 20 characters to keep a
// terminator; more than 21 would run past the field.
Bytes NameField(std::u16string_view name) {
  Bytes field(42, 0);
  for (size_t i = 0; i < name.size(); ++i) field[2 * i] = static_cast<uint8_t>(name[i]);
  return field;
}

// Saves a profile while Num Lock is on, turns it off, loads the profile and stores with F10. The
// value 1 at the end can then only come from the profile.
TEST(UserDefaults, AProfileBringsBackItsSettingsButNotItsPasswords) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Save User Profile");
  EXPECT_TRUE(pc.Shows(u"Enter Profile Name") && pc.Shows(u"User Default 1"));
  // Accepts the suggested name, which is why the stored name is known.
  pc.Press(Key::Enter);
  EXPECT_EQ(pc.Nvram.Get(u"KLM_USER_DEF_NAME00", BoardVariableGuid), NameField(u"User Default 1"));
  const Bytes packed = pc.Nvram.Get(u"KLM_USER_DEF00", BoardVariableGuid);
  // Setup's values, then the browser's settings with both passwords left out.
  ASSERT_EQ(packed.size(), 4 + sizeof(SetupVariable) + 4 + sizeof(BrowserSettings));
  // Stops one byte before the end, since the last byte of the browser's settings is no password.
  // The vectors also have to be of equal length, which ties the password area to the rest of the
  // struct.
  EXPECT_EQ(Bytes(packed.end() - sizeof(BrowserSettings), packed.end() - 1), Bytes(BrowserPasswordsSize, 0));

  pc.Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Open(u"Tools").Open(u"Load User Profile");
  EXPECT_TRUE(pc.Shows(u"[ User Default 1 ] has been restored."));
  EXPECT_TRUE(pc.Shows(u"Restore profile successfully"));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(pc.StoredSetup().NumLock, 1);
}

// A profile is checked against the current size before any of it is applied, so one byte less
// rejects it as a whole.
TEST(UserDefaults, AProfileThatNoLongerFitsChangesNothingAndSaysSo) {
  Machine pc;
  pc.Nvram.Set(u"KLM_USER_DEF_NAME00", BoardVariableGuid, NameField(u"Old"));
  // Taken when `Setup` was a byte shorter.
  const uint32_t size = sizeof(SetupVariable) - 1;
  // A four-byte size, then the values. With 0xFF as filler, a partial restore would show up as a
  // Num Lock of 255 in place of the 0 chosen below.
  Bytes packed(4 + size, 0xFF);
  std::memcpy(packed.data(), &size, sizeof(size));
  pc.Nvram.Set(u"KLM_USER_DEF00", BoardVariableGuid, packed);

  pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Open(u"Tools").Open(u"Load User Profile");
  EXPECT_TRUE(pc.Shows(u"[ Old ] does not fit the current settings. Nothing was restored."));
  EXPECT_TRUE(pc.Shows(u"Profile not restored"));
  EXPECT_FALSE(pc.Shows(u"Restore profile successfully"));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  // The edit made before the failed load is still pending and gets stored.
  EXPECT_EQ(pc.StoredSetup().NumLock, 0);
}

// A new password is asked for a second time as confirmation.
void TypeTwice(Machine& pc, std::u16string_view password) {
  pc.Type(password).Press(Key::Enter).Type(password).Press(Key::Enter);
}

// The leading bytes of the browser's settings, in whatever form they are stored; good for
// comparing, not for reading a password. The variable must exist, or the range runs past an empty
// vector.
Bytes PasswordsIn(const Machine& pc) {
  const Bytes settings = pc.Nvram.Get(u"ORVVRBSetup");
  return {settings.begin(), settings.begin() + BrowserPasswordsSize};
}

/// After the passwords: in from the power-on screen with this one.
Machine& EnterSetupWith(Machine& pc, std::u16string_view password) {
  // Needs the password check set to Always, since the prompt is expected before setup opens.
  pc.PowerOn().Press(Key::Delete);
  EXPECT_TRUE(pc.Shows(u"Enter Password"));
  return pc.Type(password).Press(Key::Enter);
}

TEST(UserDefaults, OnlyTheAdministratorReplacesTheSettingsWholesale) {
  Machine pc;
  // Saved before any password exists and while the password check still has its old mode. Loading
  // this profile would therefore be visible as a change from Always back to Setup.
  pc.EnterSetup().Open(u"Tools").Open(u"Save User Profile").Press(Key::Enter);
  pc.Open(u"Security").Open(u"Administrator Password");
  TypeTwice(pc, u"sesame");
  pc.Open(u"User Password");
  TypeTwice(pc, u"guest");
  pc.Choose(u"Password Check", u"Always").Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  // Kept for the last check: the profile holds no passwords, and loading it must not erase these.
  const Bytes passwords = PasswordsIn(pc);

  EnterSetupWith(pc, u"guest");
  ASSERT_EQ(gAccessLevel, AccessLevel::User);
  pc.Open(u"Tools").Focus(u"Save User Profile").Press(Key::Down);
  EXPECT_EQ(pc.FocusedRow(), u"UEFI Helpline") << "the arrow keys pass over Load User Profile";
  // As another board's forms, which show all of them to a user, would reach them.
  const struct {
    // Text that would appear if the route went ahead. The two exit actions return nothing, so its
    // absence is the sign that they were refused.
    std::u16string_view Shown;
    std::function<void()> Load;
  } routes[] = {
      {u"[ User Default 1 ] has been restored.",
       [] { EXPECT_EQ(LocateProtocol<UserDefaultProtocol>()->LoadUserDefault(0), EFI_ACCESS_DENIED); }},
      {u"File Name",
       [] { EXPECT_EQ(LocateProtocol<UserDefaultProtocol>()->LoadProfileFromDisk(), EFI_ACCESS_DENIED); }},
      {u"Restore User Defaults?", [] { RunExitAction(ExitAction::RestoreUserDefaults); }},
      {u"Load UEFI Defaults?", [] { RunExitAction(ExitAction::LoadDefaults); }},
  };
  for (const auto& route : routes) {
    pc.Run(route.Load);
    EXPECT_FALSE(pc.Shows(route.Shown)) << std::string(route.Shown.begin(), route.Shown.end());
  }
  pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  // None of the four routes left a pending change behind that F10 could store.
  EXPECT_EQ(pc.StoredSetup().PasswordCheck, PasswordCheckMode::Always);

  EnterSetupWith(pc, u"sesame").Open(u"Tools").Open(u"Load User Profile");
  EXPECT_TRUE(pc.Shows(u"[ User Default 1 ] has been restored."));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  // The administrator's load does go through and brings back the mode from the time of saving.
  EXPECT_EQ(pc.StoredSetup().PasswordCheck, PasswordCheckMode::Setup);
  EXPECT_EQ(PasswordsIn(pc), passwords);
}

}  // namespace
}  // namespace foyer::test
