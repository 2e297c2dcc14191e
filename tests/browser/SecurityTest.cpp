// Setup's passwords, the disks' passwords, the page that repairs drivers, and the graphical boot menu.
#include <gmock/gmock.h>

#include "browser/security/Passwords.h"
#include "core/lib/Variable.h"
#include "platform/SetupSignals.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/HddSecurity.h"
#include "tests/firmware/Machine.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

bool InSetup() { return gUiApplication != nullptr; }

/// Neither the typed text nor its upper-case form is left where another driver could find it.
void ExpectForgotten(const Machine& pc, std::u16string_view typed, std::u16string_view upper) {
  for (const std::u16string_view text : {typed, upper}) {
    EXPECT_FALSE(pc.Pool.Holds(ContentBytes(text))) << "in pool";
    EXPECT_FALSE(pc.HiiHolds(text)) << "in a string";
  }
}

void TypeTwice(Machine& pc, std::u16string_view password) {
  pc.Type(password).Press(Key::Enter).Type(password).Press(Key::Enter);
}

/// A machine with an administrator password that is asked for when setup is entered.
void InstallAdminPassword(Machine& pc, std::u16string_view password) {
  pc.StartFirmware();
  BrowserSettings settings = {};
  const auto encoded = EncodePassword(password, sizeof(PasswordField));
  ASSERT_TRUE(encoded);
  std::memcpy(&settings.AdminPassword, encoded->data(), sizeof(PasswordField));
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Pack(settings));
}

TEST(Passwords, AnAdministratorPasswordIsSavedAskedForAndThreeWrongTriesStopTheMachine) {
  Machine pc;
  pc.EnterSetup().Open(u"Security").Open(u"Administrator Password");
  EXPECT_TRUE(pc.Shows(u"Create New Password"));
  TypeTwice(pc, u"sesame");
  EXPECT_TRUE(pc.ShowsValue(u"Administrator Password Status", u"Installed"));
  ExpectForgotten(pc, u"sesame", u"SESAME");
  pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());

  pc.PowerOn().Press(Key::Delete);
  EXPECT_TRUE(pc.Shows(u"Enter Password"));
  EXPECT_FALSE(InSetup());
  const Bytes stored = pc.Nvram.Get(u"ORVVRBSetup");
  const auto encoded = EncodePassword(u"SESAME", sizeof(PasswordField));
  ASSERT_TRUE(encoded);
  EXPECT_EQ(Bytes(stored.begin() + offsetof(BrowserSettings, AdminPassword),
                  stored.begin() + offsetof(BrowserSettings, AdminPassword) + sizeof(PasswordField)),
            Bytes(encoded->begin(), encoded->end()));

  for (int attempt = 0; attempt < 2; ++attempt) {
    pc.Type(u"guess").Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(u"Press ENTER to retry!"));
    pc.Press(Key::Enter);
  }
  pc.Type(u"sesam").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"System stop!"));
  pc.Press(Key::Enter).Press(Key::Esc).Type(u"sesame").Press(Key::Enter).Wait(30);
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_FALSE(InSetup());
  EXPECT_EQ(pc.TimesSignalled(InvalidPasswordGuid), 1u);
  ExpectForgotten(pc, u"guess", u"GUESS");
}

// Setup asks by itself even when the settings ask for no password at power-on.
TEST(Passwords, TheRightPasswordInAnyCaseGivesFullAccessAndNothingGivesAUserOnlyTheirs) {
  for (const bool knowsIt : {true, false}) {
    SCOPED_TRACE(knowsIt ? "administrator" : "user");
    Machine pc;
    pc.PowerOn();
    SetupVariable setup = pc.StoredSetup();
    setup.PasswordCheck = PasswordCheckMode{0};
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
    InstallAdminPassword(pc, u"SESAME");
    pc.PowerOn().Press(Key::Delete);
    ASSERT_TRUE(pc.Shows(u"Enter Password"));
    if (knowsIt) pc.Type(u"sesAme");
    pc.Press(Key::Enter);
    ASSERT_TRUE(InSetup());
    EXPECT_EQ(gAccessLevel, knowsIt ? AccessLevel::Administrator : AccessLevel::User);
    EXPECT_EQ(pc.Nvram.As<uint8_t>(u"SystemAccess"), knowsIt ? 0 : 1);
    EXPECT_EQ(pc.TimesSignalled(knowsIt ? AdminPasswordValidGuid : UserPasswordValidGuid), 1u);

    pc.Press(Key::F9);
    EXPECT_EQ(pc.Shows(u"Load UEFI Defaults?"), knowsIt);
    if (knowsIt) pc.Answer(u"No");
    pc.Open(u"Security");
    pc.Open(u"User Password");
    EXPECT_TRUE(pc.Shows(u"Create New Password"));
    pc.Press(Key::Esc);
    ExpectForgotten(pc, u"sesAme", u"SESAME");
  }
}

TEST(Passwords, TheBootMenuAndABootWaitForThePasswordThatAppliesToThem) {
  Machine pc;
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  InstallAdminPassword(pc, u"SESAME");
  pc.PowerOn().Press(Key::F11);
  EXPECT_TRUE(pc.Shows(u"Enter Password"));
  EXPECT_FALSE(pc.Shows(u"Please select boot device:"));
  pc.Type(u"sesame").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Please select boot device:"));

  Machine always;
  always.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  InstallAdminPassword(always, u"SESAME");
  always.PowerOn();
  SetupVariable setup = always.StoredSetup();
  setup.PasswordCheck = PasswordCheckMode::Always;
  always.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  always.PowerOn().Wait(30);
  EXPECT_FALSE(always.HasBooted());
  EXPECT_TRUE(always.Shows(u"Enter Password"));
  always.Type(u"sesame").Press(Key::Enter).Wait(10);
  EXPECT_THAT(always.Images.LaunchedNames(), ElementsAre("os"));
}

/// The reference board's first drive, which has ATA security.
constexpr std::u16string_view Drive = u"Larkspur SSD 512GB";
constexpr std::u16string_view DriveLabel = u"P0:Larkspur SSD";

struct DrivePasswords {
  HddPassword User;
  HddPassword Master;
};

DrivePasswords StoredDrivePasswords(const Machine& pc) {
  const Bytes bytes = pc.Nvram.Get(u"DrivePasswords");
  DrivePasswords passwords = {};
  if (bytes.size() == sizeof(passwords)) std::memcpy(&passwords, bytes.data(), sizeof(passwords));
  return passwords;
}

TEST(DiskPasswords, ADiskGuardedInSetupAsksAtPowerOnAndStaysGuardedOnceUnlocked) {
  Machine pc;
  pc.EnterSetup().Open(u"Security").Open(Drive);
  EXPECT_TRUE(pc.ShowsValue(u"Security Enabled", u"No"));
  pc.Open(u"Disk User Password");
  ASSERT_TRUE(pc.Shows(u"Create New Password"));
  TypeTwice(pc, u"disk1");
  EXPECT_TRUE(pc.ShowsValue(u"Security Enabled", u"Yes"));
  EXPECT_TRUE(pc.ShowsValue(u"User Password Status", u"Installed"));
  EXPECT_EQ(std::string(StoredDrivePasswords(pc).User.data()), "DISK1");
  ExpectForgotten(pc, u"disk1", u"DISK1");

  // A wrong current password changes nothing, and says so.
  pc.Open(u"Disk User Password").Type(u"nope").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Invalid Password"));
  pc.Press(Key::Enter);
  pc.Press(Key::F10).Answer(u"Yes");

  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"The HDD is locked. Please Enter HDD user password"));
  EXPECT_TRUE(pc.Shows(DriveLabel));
  pc.Press(Key::Enter).Type(u"wrong").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Press ENTER to retry!"));
  pc.Press(Key::Enter).Type(u"disk1").Press(Key::Enter);
  EXPECT_FALSE(pc.Shows(u"WARMING"));
  ExpectForgotten(pc, u"disk1", u"DISK1");
  EXPECT_EQ(std::string(StoredDrivePasswords(pc).User.data()), "DISK1");

  // Esc leaves it locked, with a warning.
  pc.PowerOn().Press(Key::Enter).Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(u" WARMING: The HDD is locked."));
}

TEST(DriverHealth, AnIllDeviceIsListedAndRepaired) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Driver Health");
  EXPECT_THAT(pc.Rows(), testing::Contains(u"Sensor Hub Driver     Repair Required"));
  pc.Open(u"Sensor Hub Driver     Repair Required");
  EXPECT_EQ(pc.Nvram.As<uint64_t>(u"DrvHealthCtrlCnt"), 1u);
  pc.Open(u"Onboard Sensor Hub     Repair Required");
  EXPECT_THAT(pc.Rows(), testing::Contains(u"Onboard Sensor Hub     Healthy"));
}

TEST(BootMenu, F11ShowsTheDevicesAndBootsTheChoice) {
  Machine pc;
  pc.Without("LegacyBios");
  pc.AddDisk(UsbStick("First")).Put(DefaultLoaderPath, BootingLoader("first"));
  pc.AddDisk(UsbStick("Second")).Put(DefaultLoaderPath, BootingLoader("second"));
  pc.PowerOn().Press(Key::F11);
  ASSERT_TRUE(pc.Shows(u"Please select boot device:"));
  pc.Press(Key::Down).Press(Key::Enter);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("second"));
}

}  // namespace
}  // namespace foyer::test
