// Setup's passwords, the disks' passwords, the page that repairs drivers, and the graphical boot menu.
#include <algorithm>
#include <gmock/gmock.h>
#include <span>

#include "browser/security/DiskSecurity.h"
#include "browser/security/Passwords.h"
#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "graphics/screen/Screen.h"
#include "platform/SetupSignals.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/HddSecurity.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "platform/uefi/FormBrowser2.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"
#include "tests/support/ScreenText.h"
#include "ui/application/Application.h"
#include "ui/widgets/Button.h"

namespace foyer::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// The application object serves as the sign that setup is running. It is still null while the
// password prompt holds setup back.
bool InSetup() { return gUiApplication != nullptr; }

/// Neither the typed text nor its upper-case form is left where another driver could find it.
void ExpectForgotten(const Machine& pc, std::u16string_view typed, std::u16string_view upper) {
  // Setup turns a password into upper case before encoding it, so both spellings may have passed
  // through memory and both are searched for.
  for (const std::u16string_view text : {typed, upper}) {
    EXPECT_FALSE(pc.Pool.Holds(ContentBytes(text))) << "in pool";
    EXPECT_FALSE(pc.HiiHolds(text)) << "in a string";
  }
}

// The popup for a new password asks for it and then for its confirmation. The caller must have
// opened that popup, and must have answered the question for the current password if there is one.
void TypeTwice(Machine& pc, std::u16string_view password) {
  pc.Type(password).Press(Key::Enter).Type(password).Press(Key::Enter);
}

// Stores the encoded form that setup compares with, filling the whole field. An empty text has to
// encode too, because InstallPasswords passes one when there is no user password.
void StorePassword(PasswordField& field, std::u16string_view password) {
  const auto encoded = EncodePassword(password, sizeof(PasswordField));
  ASSERT_TRUE(encoded);
  std::memcpy(&field, encoded->data(), sizeof(PasswordField));
}

/// A machine with an administrator password, and perhaps a user password, that are asked for when setup is entered.
void InstallPasswords(Machine& pc, std::u16string_view admin, std::u16string_view user = {}) {
  // Writes the record once the firmware has started. The callers then power on again, and that
  // start asks for the password.
  pc.StartFirmware();
  BrowserSettings settings = {};
  StorePassword(settings.AdminPassword, admin);
  StorePassword(settings.UserPassword, user);
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Pack(settings));
}

void InstallAdminPassword(Machine& pc, std::u16string_view password) { InstallPasswords(pc, password); }

/// Whether the prompt's screen was still up each time the prompt said that it ended, as a driver that listens sees it.
std::vector<bool> gScreenUpAtPromptExit;

// The notify function is a plain function pointer and cannot capture anything, so it reports
// through a global. The global outlives the machines and is cleared here, or a second run would
// still see the entry of the first.
void ListenForPromptExit(Machine& pc) {
  gScreenUpAtPromptExit.clear();
  pc.BeforeEntry([] {
    EFI_EVENT event = nullptr;
    void* registration = nullptr;
    const auto notify = [](EFI_EVENT, void*) { gScreenUpAtPromptExit.push_back(gGraphicsScreen.IsRunning()); };
    ASSERT_EQ(gBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, nullptr, &event), EFI_SUCCESS);
    // A protocol notify fires when the GUID is installed as a protocol, which is how the prompt
    // announces its end.
    ASSERT_EQ(gBootServices->RegisterProtocolNotify(&PasswordPromptExitGuid, event, &registration), EFI_SUCCESS);
  });
}

// The power-on comes first so that there is a stored Setup variable to read. Only the check mode
// is changed in it, and the new mode counts from the next power-on.
void SetPasswordCheck(Machine& pc, PasswordCheckMode mode) {
  pc.PowerOn();
  SetupVariable setup = pc.StoredSetup();
  setup.PasswordCheck = mode;
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
}

// Follows one password from its creation through the save and the reset to the prompt. It was
// typed in lower case and must be stored as the encoding of its upper-case form.
TEST(Passwords, AnAdministratorPasswordIsSavedAskedForAndThreeWrongTriesStopTheMachine) {
  Machine pc;
  pc.EnterSetup().Open(u"Security").Open(u"Administrator Password");
  EXPECT_TRUE(pc.Shows(u"Create New Password"));
  TypeTwice(pc, u"sesame");
  EXPECT_TRUE(pc.ShowsValue(u"Administrator Password Status", u"Installed"));
  // Checked before F10: the edit is still pending, yet the plain text must already be gone.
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

  // Two wrong tries may each be repeated. The third, which is the right password without its last
  // letter, stops the machine, so a mere beginning of the password does not count as a match.
  for (int attempt = 0; attempt < 2; ++attempt) {
    pc.Type(u"guess").Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(u"Press ENTER to retry!"));
    pc.Press(Key::Enter);
  }
  pc.Type(u"sesam").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"System stop!"));
  // After the stop neither key presses, nor the right password, nor waiting may bring setup up.
  pc.Press(Key::Enter).Press(Key::Esc).Type(u"sesame").Press(Key::Enter).Wait(30);
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_FALSE(InSetup());
  // One signal for all three tries, not one for each.
  EXPECT_EQ(pc.TimesSignalled(InvalidPasswordGuid), 1u);
  ExpectForgotten(pc, u"guess", u"GUESS");
}

// Another build or a tool may have left a longer record: its first bytes are the passwords, and the rest is kept.
TEST(Passwords, APasswordSetInALongerRecordIsAskedForAndTheRecordKeepsItsSize) {
  // One byte too long is the smallest case, and 64 is a larger one. The mark in the last byte
  // shows whether the tail survives the save.
  for (const size_t size : {sizeof(BrowserSettings) + 1, size_t{64}}) {
    SCOPED_TRACE(size);
    Machine pc;
    pc.StartFirmware();
    Bytes record(size, 0);
    record.back() = 0x5A;
    pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, record);
    pc.PowerOn().EnterSetup().Open(u"Security").Open(u"Administrator Password");
    // The record is all zeros up to its mark, which means that no password is set, so setup goes
    // straight to creating one.
    ASSERT_TRUE(pc.Shows(u"Create New Password"));
    TypeTwice(pc, u"sesame");
    EXPECT_TRUE(pc.ShowsValue(u"Administrator Password Status", u"Installed"));
    pc.Press(Key::F10).Answer(u"Yes");
    ASSERT_TRUE(pc.WasReset());
    const Bytes stored = pc.Nvram.Get(u"ORVVRBSetup");
    // Comes before the check of the last byte, since a record of another size would have its mark
    // elsewhere or nowhere.
    ASSERT_EQ(stored.size(), size);
    EXPECT_EQ(stored.back(), 0x5A);

    pc.PowerOn().Press(Key::Delete);
    EXPECT_TRUE(pc.Shows(u"Enter Password"));
    EXPECT_FALSE(InSetup());
    pc.Type(u"sesame").Press(Key::Enter);
    ASSERT_TRUE(InSetup());
    EXPECT_EQ(gAccessLevel, AccessLevel::Administrator);
  }
}

// An older, shorter record is made whole when setup starts, which storage may refuse just then.
TEST(Passwords, APasswordSetInAShorterRecordIsAskedForEvenWhenItCouldNotBeWidened) {
  // With the mode Always the password is due before any boot. That lets the end of the test show,
  // without a key press, that the password set in the short record counts.
  Machine pc;
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  SetPasswordCheck(pc, PasswordCheckMode::Always);
  // The record ends exactly where the administrator's field would begin, so it has no room for
  // that password.
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Bytes(offsetof(BrowserSettings, AdminPassword), 0));
  // Refuses the write while setup starts and is lifted right after, so that the later save with
  // F10 can go through.
  pc.Nvram.RefusedWrites[u"ORVVRBSetup"] = EFI_OUT_OF_RESOURCES;
  pc.PowerOn().EnterSetup();
  pc.Nvram.RefusedWrites.clear();
  pc.Open(u"Security").Open(u"Administrator Password");
  TypeTwice(pc, u"sesame");
  EXPECT_TRUE(pc.ShowsValue(u"Administrator Password Status", u"Installed"));
  pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());

  pc.PowerOn().Wait(10);
  EXPECT_FALSE(pc.HasBooted());
  EXPECT_TRUE(pc.Shows(u"Enter Password"));
}

// Setup asks by itself even when the settings ask for no password at power-on.
TEST(Passwords, TheRightPasswordInAnyCaseGivesFullAccessAndNothingGivesAUserOnlyTheirs) {
  // Without typed text the Enter key alone matches the empty user password, so the second run gets
  // in as a user.
  for (const bool knowsIt : {true, false}) {
    SCOPED_TRACE(knowsIt ? "administrator" : "user");
    Machine pc;
    SetPasswordCheck(pc, PasswordCheckMode{0});
    InstallAdminPassword(pc, u"SESAME");
    ListenForPromptExit(pc);
    pc.PowerOn().Press(Key::Delete);
    ASSERT_TRUE(pc.Shows(u"Enter Password"));
    if (knowsIt) pc.Type(u"sesAme");
    pc.Press(Key::Enter);
    ASSERT_TRUE(InSetup());
    // A driver that listens for the prompt's end finds its screen still up, to draw on before it goes.
    EXPECT_THAT(gScreenUpAtPromptExit, ElementsAre(true));
    EXPECT_EQ(gAccessLevel, knowsIt ? AccessLevel::Administrator : AccessLevel::User);
    // Other drivers read the level from this variable: 0 stands for the administrator and 1 for a
    // user.
    EXPECT_EQ(pc.Nvram.As<uint8_t>(u"SystemAccess"), knowsIt ? 0 : 1);
    EXPECT_EQ(pc.TimesSignalled(knowsIt ? AdminPasswordValidGuid : UserPasswordValidGuid), 1u);

    pc.Press(Key::F9);
    // F9 asks its question only of the administrator. The question then has to be answered, or it
    // would cover the pages opened next.
    EXPECT_EQ(pc.Shows(u"Load UEFI Defaults?"), knowsIt);
    if (knowsIt) pc.Answer(u"No");
    pc.Open(u"Security");
    // No user password is set in either run, so the popup asks for a new one at once, for a user
    // as well.
    pc.Open(u"User Password");
    EXPECT_TRUE(pc.Shows(u"Create New Password"));
    pc.Press(Key::Esc);
    ExpectForgotten(pc, u"sesAme", u"SESAME");
  }
}

// Other drivers learn the level from storage, which may refuse it; the pages do not depend on that.
TEST(Passwords, TheUserPasswordGivesAUserOnlyWhatAUserMay) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "storage refuses the level" : "storage takes the level");
    Machine pc;
    SetPasswordCheck(pc, PasswordCheckMode::Setup);
    InstallPasswords(pc, u"SESAME", u"GUEST");
    // Set before the power-on, so the variable is never created in this run; the check for its
    // absence relies on that.
    if (refused) pc.Nvram.RefusedWrites[u"SystemAccess"] = EFI_WRITE_PROTECTED;
    pc.PowerOn().Press(Key::Delete).Type(u"guest").Press(Key::Enter);
    ASSERT_TRUE(InSetup());
    EXPECT_EQ(gAccessLevel, AccessLevel::User);
    EXPECT_EQ(pc.Nvram.Has(u"SystemAccess"), !refused);
    if (!refused) EXPECT_EQ(pc.Nvram.As<uint8_t>(u"SystemAccess"), 1);
    EXPECT_EQ(pc.TimesSignalled(UserPasswordValidGuid), 1u);

    pc.Press(Key::F9);
    EXPECT_FALSE(pc.Shows(u"Load UEFI Defaults?"));
    pc.Open(u"Exit");
    // ReachableRows is used because a row may be drawn and yet be closed to the focus.
    const auto exits = pc.ReachableRows();
    for (const std::u16string_view row : {u"Load UEFI Defaults", u"Save as User Defaults", u"Restore User Defaults"})
      EXPECT_THAT(exits, Not(Contains(row)));

    pc.Open(u"Security");
    // Two grades of refusal: the Password Check row is not shown at all, while the administrator's
    // password row is not among those that the focus can reach.
    EXPECT_THAT(pc.Rows(), Not(Contains(u"Password Check")));
    const auto reachable = pc.ReachableRows();
    EXPECT_THAT(reachable, Contains(u"User Password"));
    EXPECT_THAT(reachable, Not(Contains(u"Administrator Password")));
    // A click does not go through the focus, so the row has to refuse the mouse by itself.
    pc.Click(u"Administrator Password");
    EXPECT_FALSE(pc.Shows(u"Enter Current Password"));

    // The user may still change their own.
    pc.Open(u"User Password");
    // A user password was installed, so changing it starts with the current one. That this
    // question appears is enough, and Esc leaves the password as it was.
    EXPECT_TRUE(pc.Shows(u"Enter Current Password"));
    pc.Press(Key::Esc);
  }
}

// A reset button on a driver's page, here shown by a loader after the boot password, loads defaults as F9 does: over
// rows that setup greys or hides from a user.
TEST(Passwords, OnlyTheAdministratorsResetButtonLoadsDefaults) {
  // The driver's number is greyed, holds 3 and has a default of 7. After the reset button an
  // administrator sees 7 and a user still sees 3, and F10 must store just that.
  for (const bool knowsIt : {true, false}) {
    SCOPED_TRACE(knowsIt ? "administrator" : "user");
    Machine pc;
    SetPasswordCheck(pc, PasswordCheckMode::Always);
    InstallPasswords(pc, u"SESAME", u"GUEST");
    constexpr EFI_GUID Vendor = "2F1A6C0E-93B4-4D57-8E21-5C0B7A9D3E64"_guid;
    FormDriver driver;
    tools::FormSet set{Vendor, "Device"};
    const tools::VarStore data = set.BufferStore("Data", Vendor, driver.Block.size());
    const tools::Block form = set.Form(1, "Device");
    form.GrayOutIf(true).Numeric("Locked Count", data.At(0, 1)).Range(0, 99).Default(7);
    form.ResetButton("Standard Values");
    driver.Block[0] = 3;
    // The lambda holds `set` and `driver` by reference and runs during the power-on further down,
    // so both must live as long as the machine is used.
    pc.BeforeEntry([&] { driver.Publish(set); });
    pc.Without("LegacyBios");
    pc.AddDisk().Put(DefaultLoaderPath, ReturningLoader("os", EFI_SUCCESS));
    // Stands in for a loader that shows the driver's form through the form browser protocol.
    // SendForm runs inside the launch, so the page is up while the loader has not yet returned.
    pc.Images.OnLaunch = [&driver](const Launch&) {
      const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
      const EFI_HII_HANDLE handle = driver.Handle();
      browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, nullptr);
    };
    // The first wait lets the boot reach the password prompt, and the second lets the loader start
    // and its page appear.
    pc.PowerOn().Wait(30).Type(knowsIt ? u"sesame" : u"guest").Press(Key::Enter).Wait(10);
    pc.Focus(u"Standard Values").Press(Key::Enter);
    EXPECT_TRUE(pc.ShowsValue(u"Locked Count", knowsIt ? u"7" : u"3"));
    pc.Press(Key::F10).Answer(u"Yes");
    // Reads the driver's own storage and not the page, so the value has really been handed over.
    EXPECT_EQ(driver.Block[0], knowsIt ? 7 : 3);
  }
}

// A wrong current password closes the popup with a message, and the row has to be opened again for
// another try. After the save the new password must open setup.
TEST(Passwords, ChangingAPasswordAsksForTheCurrentOneFirst) {
  Machine pc;
  InstallAdminPassword(pc, u"sesame");
  pc.PowerOn().Press(Key::Delete).Type(u"sesame").Press(Key::Enter);
  ASSERT_TRUE(InSetup());
  pc.Open(u"Security").Open(u"Administrator Password");
  ASSERT_TRUE(pc.Shows(u"Enter Current Password"));
  // This refusal belongs to the popup on the page. Setup goes on running, unlike at the power-on
  // prompt, where wrong tries add up to a stop.
  pc.Type(u"guess").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Invalid Password"));
  pc.Answer(u"Ok").Open(u"Administrator Password").Type(u"sesame").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Create New Password"));
  TypeTwice(pc, u"open");
  pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  pc.PowerOn().Press(Key::Delete).Type(u"open").Press(Key::Enter);
  EXPECT_TRUE(InSetup());
}

/// One entry of the list of USB drives that open setup without the password.
Bytes UsbKeyRecord(std::u16string_view serial, uint16_t vendor = 0x1209, uint16_t product = 0x5742) {
  // The stored size is 2 more than the bytes of text that follow, because the terminator is left
  // out below. For SN0001 the field says 14 and 12 bytes of text follow.
  const uint16_t serialSize = static_cast<uint16_t>((serial.size() + 1) * sizeof(char16_t));
  Bytes record = Pack(vendor, product, serialSize);
  const Bytes text = PackText(serial);
  record.insert(record.end(), text.begin(), text.end() - sizeof(char16_t));
  return record;
}

TEST(Passwords, OnlyAStickWhoseWholeSerialNumberIsListedStandsInForThePassword) {
  // Loses its last 4 bytes, which are two characters, while its size field still says 14. A reader
  // must drop such an entry and not compare the part that is left.
  const Bytes cutShort = [] {
    Bytes record = UsbKeyRecord(u"SN0001");
    record.resize(record.size() - 4);
    return record;
  }();
  // The default vendor and product numbers are those of the test stick, so the listed serial
  // number decides the outcome except in the case that changes the product.
  const struct {
    std::string Story;
    std::string Serial;
    Bytes Keys;
    bool Opens;
  } cases[] = {
      {"listed after another", "SN0001", Join({UsbKeyRecord(u"XY9999"), UsbKeyRecord(u"SN0001")}), true},
      {"a prefix of its serial number is listed", "SN0001", UsbKeyRecord(u"SN00"), false},
      {"it has no serial number, and an empty one is listed", "", UsbKeyRecord(u""), false},
      {"another model has its serial number", "SN0001", UsbKeyRecord(u"SN0001", 0x1209, 0x0001), false},
      {"its entry is cut short", "SN0001", cutShort, false},
  };
  for (const auto& [story, serial, keys, opens] : cases) {
    SCOPED_TRACE(story);
    Machine pc;
    DiskOptions stick = UsbStick();
    stick.Serial = serial;
    pc.AddDisk(stick);
    SetPasswordCheck(pc, PasswordCheckMode::Setup);
    InstallAdminPassword(pc, u"SESAME");
    // Written before the power-on, since the list is consulted when Delete asks for setup.
    pc.Nvram.Set(u"KLM_USBKEY_NAME", BoardVariableGuid, keys);
    pc.PowerOn().Press(Key::Delete);
    // Exactly one of the two must happen: setup opens with full access, or the prompt is up and
    // setup is not.
    EXPECT_EQ(InSetup(), opens);
    EXPECT_EQ(pc.Shows(u"Enter Password"), !opens);
    if (opens) EXPECT_EQ(gAccessLevel, AccessLevel::Administrator);
  }
}

// Covers two ways past setup. On the first machine F11 asks before it shows the menu; on the
// second, with the mode Always, an ordinary boot without any key waits for the password.
TEST(Passwords, TheBootMenuAndABootWaitForThePasswordThatAppliesToThem) {
  Machine pc;
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  InstallAdminPassword(pc, u"SESAME");
  pc.PowerOn().Press(Key::F11);
  EXPECT_TRUE(pc.Shows(u"Enter Password"));
  // The list of devices must not be visible behind the prompt or before it.
  EXPECT_FALSE(pc.Shows(u"Please select boot device:"));
  pc.Type(u"sesame").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Please select boot device:"));

  Machine always;
  always.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  SetPasswordCheck(always, PasswordCheckMode::Always);
  InstallAdminPassword(always, u"SESAME");
  // Long enough for a boot that nothing holds back, so the absence of a boot means that the prompt
  // is waiting.
  always.PowerOn().Wait(30);
  EXPECT_FALSE(always.HasBooted());
  EXPECT_TRUE(always.Shows(u"Enter Password"));
  always.Type(u"sesame").Press(Key::Enter).Wait(10);
  EXPECT_THAT(always.Images.LaunchedNames(), ElementsAre("os"));
}

/// The reference board's first drive, which has ATA security.
constexpr std::u16string_view Drive = u"Larkspur SSD 512GB";
// The prompt at power-on names the drive by its port and a shortened model, not by the full name
// that setup shows.
constexpr std::u16string_view DriveLabel = u"P0:Larkspur SSD";

// Copied byte for byte from the DrivePasswords variable, so the order and the size of the fields
// must match what is stored there.
struct DrivePasswords {
  HddPassword User;
  HddPassword Master;
};

// A variable that is missing or has another size reads as all zeros, which the tests see as empty
// passwords.
DrivePasswords StoredDrivePasswords(const Machine& pc) {
  const Bytes bytes = pc.Nvram.Get(u"DrivePasswords");
  DrivePasswords passwords = {};
  if (bytes.size() == sizeof(passwords)) std::memcpy(&passwords, bytes.data(), sizeof(passwords));
  return passwords;
}

// A drive's password takes effect as soon as it is confirmed, unlike setup's own, which waits for
// F10. The test then powers on twice, once to unlock the drive and once to give up.
TEST(DiskPasswords, ADiskGuardedInSetupAsksAtPowerOnAndStaysGuardedOnceUnlocked) {
  Machine pc;
  pc.EnterSetup().Open(u"Security").Open(Drive);
  EXPECT_TRUE(pc.ShowsValue(u"Security Enabled", u"No"));
  pc.Open(u"Disk User Password");
  ASSERT_TRUE(pc.Shows(u"Create New Password"));
  TypeTwice(pc, u"disk1");
  EXPECT_TRUE(pc.ShowsValue(u"Security Enabled", u"Yes"));
  EXPECT_TRUE(pc.ShowsValue(u"User Password Status", u"Installed"));
  // Stored in upper case and ended by a zero, so the characters can be read as a C string.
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
  // Enter leads from the notice to the password box. A wrong password allows another try.
  pc.Press(Key::Enter).Type(u"wrong").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Press ENTER to retry!"));
  pc.Press(Key::Enter).Type(u"disk1").Press(Key::Enter);
  // The warning belongs to a drive that stays locked, as after Esc below, so it must not follow
  // the right password.
  EXPECT_FALSE(pc.Shows(u"WARMING"));
  ExpectForgotten(pc, u"disk1", u"DISK1");
  // Unlocking is not removing: the password is still stored, and the next power-on asks for it
  // again.
  EXPECT_EQ(std::string(StoredDrivePasswords(pc).User.data()), "DISK1");

  // Esc leaves it locked, with a warning.
  pc.PowerOn().Press(Key::Enter).Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(u" WARMING: The HDD is locked."));
}

// The popup takes one character more than the question allows, so that the owner learns that it is too many.
TEST(Passwords, ANewPasswordOneCharacterTooLongIsRefusedRatherThanCut) {
  // Setup's own passwords and those of a drive have different limits, 8 and 32 characters, and
  // reach the popup from different pages.
  const struct {
    std::u16string_view Row, Status;
    std::vector<std::u16string_view> Page;
    size_t Maximum;
  } cases[] = {
      {u"Administrator Password", u"Administrator Password Status", {u"Security"}, 8},
      {u"Disk User Password", u"User Password Status", {u"Security", Drive}, 32},
  };
  for (const auto& [row, status, page, maximum] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row)));
    Machine pc;
    pc.EnterSetup();
    for (const std::u16string_view step : page) pc.Open(step);
    // For the limit of 8 the first try has 9 characters and must be refused before any
    // confirmation is asked. The second has exactly 8 and must be accepted.
    const std::u16string longest(maximum, u'k');
    pc.Open(row).Type(longest + u"k").Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(u"Invalid Input Range"));
    EXPECT_FALSE(pc.Shows(u"Confirm New Password"));
    pc.Press(Key::Enter);
    EXPECT_TRUE(pc.ShowsValue(status, u"Not Installed"));

    pc.Open(row);
    TypeTwice(pc, longest);
    EXPECT_TRUE(pc.ShowsValue(status, u"Installed"));
  }
}

// The drive without the feature set still has a page and a password row. The refusal comes only
// after the new password was typed twice, and nothing may be marked as installed.
TEST(DiskPasswords, ADriveWithoutTheFeatureSetSaysThatItTakesNoPassword) {
  Machine pc;
  pc.EnterSetup().Open(u"Security");
  ASSERT_TRUE(pc.Shows(Drive));
  EXPECT_FALSE(pc.Shows(u"Plover DVD-RW")) << "an optical drive has no passwords";
  pc.Open(u"Heron HD 2TB");
  EXPECT_TRUE(pc.ShowsValue(u"Security Supported", u"No"));
  pc.Open(u"Disk User Password");
  TypeTwice(pc, u"disk2");
  EXPECT_TRUE(pc.Shows(u"Setting password is not supported for this drive"));
  pc.Press(Key::Enter);
  // One message is enough: closing it must not uncover a second or a general error.
  EXPECT_FALSE(pc.Shows(u"Setting password is not supported for this drive"));
  EXPECT_FALSE(pc.Shows(u"Error"));
  EXPECT_TRUE(pc.ShowsValue(u"User Password Status", u"Not Installed"));

  // The drive that has it is still the first.
  pc.Press(Key::Esc).Open(Drive);
  EXPECT_TRUE(pc.ShowsValue(u"Security Supported", u"Yes"));
}

// Setup keeps to the question's maximum; a board whose question allows more still gets no password cut short.
TEST(DiskPasswords, APasswordLongerThanTheDiskTakesIsRefusedRatherThanCut) {
  Machine pc;
  pc.PowerOn();
  // One place of the array is kept for the terminating zero, so the longest password is one
  // character shorter than the array.
  const std::u16string longest(std::tuple_size_v<HddPassword> - 1, u'k');
  // Calls the function directly with the index of the first drive, going round the popup and its
  // own limit.
  EXPECT_EQ(HddSetPassword(0, longest + u"k", HddPasswordType::User), EFI_ACCESS_DENIED);
  EXPECT_EQ(std::string(StoredDrivePasswords(pc).User.data()), "");
  EXPECT_EQ(HddSetPassword(0, longest, HddPasswordType::User), EFI_SUCCESS);
  // The accepted password is stored whole, in upper case.
  EXPECT_EQ(std::string(StoredDrivePasswords(pc).User.data()), std::string(longest.size(), 'K'));
}

/// A third drive with the feature set, added behind PCI as the board's security driver adds its own. It keeps the
/// user password that it is given.
struct SpareDrive {
  static constexpr std::u16string_view Model = u"Kite SSD 256G";

  // The protocol functions are static and ignore their interface argument, so the password is kept
  // in one place shared by all objects of this type. It survives a machine, and a test that reads
  // it has to clear it first.
  static HddPassword& User() {
    static HddPassword password{};
    return password;
  }

  // A password counts as set when its first character is not zero, so status and flags follow at
  // once from what SetPassword stored.
  static EFI_STATUS GetStatus(HddSecurityProtocol*, HddStatus* status) {
    *status = User()[0] != 0 ? HddStatus::Supported | HddStatus::Enabled : HddStatus::Supported;
    return EFI_SUCCESS;
  }
  // Copies a full HddPassword, not just up to the terminator, so the caller must supply a buffer
  // of that size. Other password types are accepted but not kept.
  static EFI_STATUS SetPassword(HddSecurityProtocol*, HddPasswordType type, const char* password, uint16_t) {
    if (type == HddPasswordType::User) std::copy_n(password, User().size(), User().begin());
    return EFI_SUCCESS;
  }
  static EFI_STATUS Refuse(HddSecurityProtocol*, HddPasswordType, const char*) { return EFI_ACCESS_DENIED; }
  static EFI_STATUS Freeze(HddSecurityProtocol*) { return EFI_SUCCESS; }
  static EFI_STATUS GetFlags(HddSecurityProtocol*, HddPasswordFlags* flags) {
    *flags = User()[0] != 0 ? HddPasswordFlags::UserPasswordSet : HddPasswordFlags::None;
    return EFI_SUCCESS;
  }
  static EFI_STATUS Absent(EFI_DISK_INFO_PROTOCOL*, void*, uint32_t*) { return EFI_NOT_FOUND; }
  static EFI_STATUS NoSense(EFI_DISK_INFO_PROTOCOL*, void*, uint32_t*, uint8_t*) { return EFI_NOT_FOUND; }
  static EFI_STATUS Identify(EFI_DISK_INFO_PROTOCOL*, void* data, uint32_t* size) {
    // The size goes in as the room available and comes out as the room needed, in both outcomes. A
    // caller can therefore ask with 0, get EFI_BUFFER_TOO_SMALL, and call again with enough.
    if (std::exchange(*size, sizeof(AtaIdentifyData)) < sizeof(AtaIdentifyData)) return EFI_BUFFER_TOO_SMALL;
    auto& identity = *static_cast<AtaIdentifyData*>(data) = {};
    identity.Model.Set("Kite SSD 256G");
    return EFI_SUCCESS;
  }
  // Reports the same port 3 as the SATA node in Path, so that the two descriptions of the drive
  // agree.
  static EFI_STATUS WhichIde(EFI_DISK_INFO_PROTOCOL*, uint32_t* port, uint32_t* device) {
    *port = 3;
    *device = 0;
    return EFI_SUCCESS;
  }

  /// Installs it at every power-on.
  explicit SpareDrive(Machine& pc) {
    // The hook keeps a pointer to this object, which must therefore outlive the last power-on of
    // the machine.
    pc.BeforeEntry([this] {
      // The device path creates the handle, and the other two interfaces join it there. They must
      // share one handle to count as one drive.
      const EFI_HANDLE handle = InstallProtocol(Path()).ValueOr(nullptr);
      ASSERT_TRUE(handle != nullptr && InstallProtocol(Security, handle) && InstallProtocol(Info, handle));
    });
  }

  static const EFI_DEVICE_PATH_PROTOCOL& Path() {
    // Static because the installed protocol is a pointer to these bytes, which have to stay valid
    // after the call. The nodes are a PCI function, a SATA port without a multiplier and the end.
    static const Bytes path =
        Pack(PCI_DEVICE_PATH{NodeHeader<PCI_DEVICE_PATH>(), 0, 0x17},
             SATA_DEVICE_PATH{NodeHeader<SATA_DEVICE_PATH>(), 3, UINT16_MAX, 0}, NodeHeader<END_DEVICE_PATH>());
    return *reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path.data());
  }

  // Device points to Name and Security points to Device, all within this object, so a copied or
  // moved SpareDrive would still point into the old one.
  HddNameRecord Name{"en-US", Model.data()};
  HddDeviceRecord Device{.PortName = &Name, .IndexName = &Name};
  HddSecurityProtocol Security = {GetStatus, SetPassword, Refuse,  Refuse,  Freeze,
                                  nullptr,   GetFlags,    nullptr, &Device, 1};
  EFI_DISK_INFO_PROTOCOL Info = {EFI_DISK_INFO_AHCI_INTERFACE_GUID, Absent, Identify, NoSense, WhichIde};
};

/// The security driver takes a drive's interface away, and says again that the drives are ready.
void TakeAwayDisk(Machine& pc, std::u16string_view model) {
  // Finds the drive by its model and insists on exactly one match, so a misspelt name fails here
  // and not as a puzzling result later.
  pc.Run([model] {
    size_t taken = 0;
    for (const EFI_HANDLE handle : LocateHandles(HddSecurityProtocol::Guid).ValueOr()) {
      const auto* security = HandleProtocol<HddSecurityProtocol>(handle);
      if (std::u16string_view(security->Device->PortName->ModelName) != model) continue;
      ASSERT_EQ(UninstallProtocol(*security, handle), EFI_SUCCESS);
      ++taken;
    }
    ASSERT_EQ(taken, 1U);
    // Installed on a new handle, this announces the change to whoever listens for it.
    ASSERT_TRUE(InstallProtocol(HddSecurityReadyProtocol, nullptr));
  });
}

// A disk page stands for the disk that it shows, whichever disks come and go while it is open; when that disk has
// gone, its password rows reach no other.
TEST(DiskPasswords, APageOpenWhileDisksGoSetsThePasswordOfItsOwnDiskOrOfNone) {
  // With the first drive gone the others move up: Heron goes from index 1 to 0 and the spare from
  // 2 to 1. A page that remembered Heron as index 1 would now set the spare's password, the very
  // thing the stored password reveals.
  const struct {
    std::u16string_view Gone, Page;
    bool GoneWhileListed;
    bool SpareTakesIt;
  } cases[] = {
      {Drive, u"Heron HD 2TB", false, false},
      {Drive, u"Heron HD 2TB", true, false},
      {Drive, SpareDrive::Model, false, true},
      {u"Heron HD 2TB", u"Heron HD 2TB", false, false},
  };
  for (const auto& [gone, page, goneWhileListed, spareTakesIt] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(gone) + u" gone, page " + std::u16string(page)));
    Machine pc;
    SpareDrive spare(pc);
    // The password is static, so a case that set it would otherwise leak into the next.
    SpareDrive::User() = {};
    pc.EnterSetup().Open(u"Security");
    ASSERT_TRUE(pc.Shows(SpareDrive::Model));
    // The disk goes either while the list is shown, before its row is opened, or while the disk's
    // own page is up.
    if (goneWhileListed) TakeAwayDisk(pc, gone);
    pc.Open(page);
    if (!goneWhileListed) TakeAwayDisk(pc, gone);

    pc.Open(u"Disk User Password");
    TypeTwice(pc, u"kite1");
    EXPECT_EQ(std::string(SpareDrive::User().data()), spareTakesIt ? "KITE1" : "");
    // Heron takes no passwords even when it is present, so the refusal is expected both for the
    // right disk and for one that has gone.
    EXPECT_EQ(pc.Shows(u"Setting password is not supported for this drive"), !spareTakesIt);
    if (spareTakesIt) EXPECT_TRUE(pc.ShowsValue(u"User Password Status", u"Installed"));
  }
}

// A disk that comes while setup runs is listed at the next entry, whichever disk pages were opened or settings saved
// meanwhile.
TEST(DiskPasswords, ADiskThatComesDuringSetupIsListedTheNextTime) {
  // Saving and opening a disk page are the two things done between the arrival of the disk and the
  // next entry. Neither may keep it off the list.
  for (const bool saves : {false, true}) {
    SCOPED_TRACE(saves ? "saved" : "a disk page opened");
    Machine pc;
    pc.EnterSetup().Open(u"Security");
    ASSERT_FALSE(pc.Shows(SpareDrive::Model));
    SpareDrive spare(pc);
    // The constructor arranges the installation for later power-ons only. Setup is already
    // running, so the interfaces are installed by hand and the ready signal follows last, when the
    // drive is complete.
    pc.Run([&spare] {
      const EFI_HANDLE handle = InstallProtocol(SpareDrive::Path()).ValueOr(nullptr);
      ASSERT_TRUE(handle != nullptr && InstallProtocol(spare.Security, handle) && InstallProtocol(spare.Info, handle));
      ASSERT_TRUE(InstallProtocol(HddSecurityReadyProtocol, nullptr));
    });
    if (saves) {
      pc.Open(u"Exit").Open(u"Save Changes").Answer(u"Yes");
    } else {
      pc.Open(u"Heron HD 2TB").Press(Key::Esc);
    }
    // Leaving without a reset leads back into setup, and that new entry is the one that must list
    // the disk.
    pc.Open(u"Exit").Open(u"Discard Changes and Exit").Answer(u"Yes");
    pc.Wait(10).Open(u"Security");
    EXPECT_TRUE(pc.Shows(SpareDrive::Model));
  }
}

// Goes from the list of drivers to the devices of one. A device that needs repair is repaired as
// soon as its row is opened, and the row then carries the new state.
TEST(DriverHealth, AnIllDeviceIsListedAndRepaired) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Driver Health");
  EXPECT_THAT(pc.Rows(), testing::Contains(u"Sensor Hub Driver     Reboot Required"));
  pc.Open(u"Sensor Hub Driver     Reboot Required");
  // Three devices: the sensor hub, the card reader and the one without a name that the next test
  // restarts for.
  EXPECT_EQ(pc.Nvram.As<uint64_t>(u"DrvHealthCtrlCnt"), 3u);
  pc.Open(u"Onboard Sensor Hub     Repair Required");
  EXPECT_THAT(pc.Rows(), testing::Contains(u"Onboard Sensor Hub     Healthy"));
}

TEST(DriverHealth, ReconnectingAndRestartingAreAskedFirst) {
  Machine pc;
  pc.EnterSetup().Open(u"Tools").Open(u"Driver Health").Open(u"Sensor Hub Driver     Reboot Required");
  pc.Open(u"Onboard Card Reader     Reconnect Required");
  ASSERT_TRUE(pc.Shows(u"Proceed with Reconnecting the Controller"));
  pc.Answer(u"Ok");
  // Agreeing does not cure this device, so its row must still be there with its old state.
  EXPECT_THAT(pc.Rows(), testing::Contains(u"Onboard Card Reader     Reconnect Required"));

  // The third device has no name of its own, and is shown by its handle.
  const auto rows = pc.Rows();
  // The handle's value is not known beforehand, so the row is found by its beginning and its end.
  const auto unnamed = std::ranges::find_if(rows, [](const std::u16string& row) {
    return row.starts_with(u"Controller ") && row.ends_with(u"     Reboot Required");
  });
  ASSERT_NE(unnamed, rows.end());
  // Cancel must leave the machine running and the row usable, since the same row is opened again
  // for the answer that resets.
  pc.Open(*unnamed);
  ASSERT_TRUE(pc.Shows(u"Proceed with Sytem Reboot"));
  pc.Answer(u"Cancel");
  EXPECT_FALSE(pc.WasReset());
  pc.Open(*unnamed).Answer(u"Ok");
  EXPECT_TRUE(pc.WasReset());
}

// The first disk added has the focus when the menu opens, so one press of Down selects the second.
// Only that one may be started.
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

TEST(BootMenu, ItsClockKeepsTimeAndTakesNoClick) {
  Machine pc;
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  pc.PowerOn().Press(Key::F11).Wait(1);
  const Rect clock = ActiveLayout().ClockRect;
  // Marks the point from which drawing counts, so what it took to draw the menu itself is left
  // out.
  const size_t before = pc.Display.Blts.size();
  pc.Wait(3);
  // Any overlap with the clock counts, as the update may be sent as a larger or a smaller
  // rectangle.
  const auto sentToClock = [&](const BltRecord& blt) {
    const Rect sent = {static_cast<int>(blt.X), static_cast<int>(blt.Y), static_cast<int>(blt.Width),
                       static_cast<int>(blt.Height)};
    return !sent.Intersect(clock).Empty();
  };
  // Formed after the wait and used before the click, while nothing is being added to the record.
  const std::span sent = std::span(pc.Display.Blts).subspan(before);
  EXPECT_TRUE(std::ranges::any_of(sent, sentToClock));
  // The date and time box must not open here, and the menu must stay up as it was.
  pc.Click(clock.Center());
  EXPECT_TRUE(pc.Shows(u"Please select boot device:"));
  EXPECT_FALSE(pc.Shows(u"System date/time setting"));
}

TEST(BootMenu, ItsButtonsWearTheThemeAndTheirLabelsShareABaseline) {
  for (const Resolution size : {Resolution{1024, 768}, Resolution{1920, 1080}}) {
    SCOPED_TRACE(size.Width);
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    // Leaves the display a single mode, so the menu is drawn in the size under test.
    pc.Display.Modes.resize(1);
    pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
    // Tab moves the focus to the Enter Setup button. That one is expected in the highlighted
    // colour and its neighbour in the plain one.
    pc.PowerOn().Press(Key::F11).Press(Key::Tab);
    const auto enter = FindText(u"Enter Setup");
    const auto boot = FindText(u"Boot Default");
    // The part of the label without the descender of its "p".
    const auto enterAboveDescender = FindText(u"Enter Set");
    ASSERT_TRUE(enter && boot && enterAboveDescender);
    // Neither text has a letter below the baseline, so equal lower edges mean equal baselines.
    EXPECT_EQ(enterAboveDescender->Area.Bottom(), boot->Area.Bottom());
    EXPECT_TRUE(IsCloseTo(enter->Ground, ThemedButtonColors.FillHighlighted));
    EXPECT_TRUE(IsCloseTo(boot->Ground, ThemedButtonColors.Fill));
  }
}

}  // namespace
}  // namespace foyer::test
