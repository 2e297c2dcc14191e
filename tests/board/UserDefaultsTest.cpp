// Named profiles of setup values, kept in board variables.
#include <cstring>
#include <gmock/gmock.h>

#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

Bytes NameField(std::u16string_view name) {
  Bytes field(42, 0);
  for (size_t i = 0; i < name.size(); ++i) field[2 * i] = static_cast<uint8_t>(name[i]);
  return field;
}

TEST(UserDefaults, AProfileBringsBackItsSettingsButNotItsPasswords) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Save User Profile");
  EXPECT_TRUE(pc.Shows(u"Enter Profile Name") && pc.Shows(u"User Default 1"));
  pc.Press(Key::Enter);
  EXPECT_EQ(pc.Nvram.Get(u"KLM_USER_DEF_NAME00", BoardVariableGuid), NameField(u"User Default 1"));
  const Bytes packed = pc.Nvram.Get(u"KLM_USER_DEF00", BoardVariableGuid);
  // Setup's values, then the browser's settings with both passwords left out.
  ASSERT_EQ(packed.size(), 4 + sizeof(SetupVariable) + 4 + sizeof(BrowserSettings));
  EXPECT_EQ(Bytes(packed.end() - sizeof(BrowserSettings), packed.end() - 1), Bytes(BrowserPasswordsSize, 0));

  pc.Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Open(u"Tools").Open(u"Load User Profile");
  EXPECT_TRUE(pc.Shows(u"[ User Default 1 ] has been restored."));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(pc.StoredSetup().NumLock, 1);
}

TEST(UserDefaults, AProfileThatNoLongerFitsChangesNothingAndSaysSo) {
  Machine pc;
  pc.Nvram.Set(u"KLM_USER_DEF_NAME00", BoardVariableGuid, NameField(u"Old"));
  // Taken when `Setup` was a byte shorter.
  const uint32_t size = sizeof(SetupVariable) - 1;
  Bytes packed(4 + size, 0xFF);
  std::memcpy(packed.data(), &size, sizeof(size));
  pc.Nvram.Set(u"KLM_USER_DEF00", BoardVariableGuid, packed);

  pc.EnterSetup().Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off").Open(u"Tools").Open(u"Load User Profile");
  EXPECT_TRUE(pc.Shows(u"[ Old ] does not fit the current settings. Nothing was restored."));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  EXPECT_EQ(pc.StoredSetup().NumLock, 0);
}

}  // namespace
}  // namespace foyer::test
