#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/BoardStatus.h"
#include "reference/board/mouse/Mouse.h"
#include "reference/board/services/BoardServices.h"
#include "tests/board/RemoteConsole.h"
#include "tests/firmware/Machine.h"
#include "tools/flashimage/ImageBuilder.h"

namespace foyer::test {
namespace {

/// The board's status as the test sets it; it outlives each power-on.
constinit BoardStatusRecord gBoardStatus = {};

EFI_STATUS GetBoardStatus(BoardStatusProtocol*, BoardStatusRecord** record) {
  *record = &gBoardStatus;
  return EFI_SUCCESS;
}

constinit BoardStatusProtocol gBoardStatusService = {{}, GetBoardStatus};

constexpr char16_t Backup[] = u"ORVVRBSetupBackup";

class BoardPasswords : public testing::Test {
 protected:
  BoardPasswords() {
    gBoardStatus = {};
    pc.Without("BoardStatus").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(gBoardStatusService)); });
    pc.Nvram.Set(BrowserSettingsVariableName, BrowserSettingsVariableGuid, Pack(Settings));
  }

  BrowserSettings Stored() const { return pc.Nvram.As<BrowserSettings>(BrowserSettingsVariableName); }

  static constexpr BrowserSettings Settings = {
      .UserPassword = {{'u', 0, 's', 0}}, .AdminPassword = {{'a', 0, 'd', 0}}, .QuietBoot = 1};
  Machine pc;
};

TEST_F(BoardPasswords, AreClearedWhileTheBoardAsksAndComeBackAtTheFirstBootWithout) {
  gBoardStatus.Flags = static_cast<uint16_t>(BoardStatusFlag::ClearPasswords);
  pc.PowerOn();
  EXPECT_EQ(Stored().UserPassword, PasswordField{});
  EXPECT_EQ(Stored().AdminPassword, PasswordField{});
  EXPECT_EQ(Stored().QuietBoot, 1);
  EXPECT_EQ(pc.Nvram.Get(Backup), Pack(Settings));

  gBoardStatus.Flags = 0;
  pc.PowerOn();
  EXPECT_EQ(pc.Nvram.Get(BrowserSettingsVariableName), Pack(Settings));
  EXPECT_FALSE(pc.Nvram.Has(Backup));

  // Nothing to restore: the settings are left alone.
  pc.PowerOn();
  EXPECT_EQ(pc.Nvram.WritesTo(BrowserSettingsVariableName), 0u);
}

// Another build or a tool may have left a longer record, whose passwords are still asked for.
TEST_F(BoardPasswords, OfALongerRecordAreClearedAndComeBackWithTheRestOfIt) {
  Bytes longer = Pack(Settings);
  longer.push_back(0x5A);
  pc.Nvram.Set(BrowserSettingsVariableName, BrowserSettingsVariableGuid, longer);
  gBoardStatus.Flags = static_cast<uint16_t>(BoardStatusFlag::ClearPasswords);
  pc.PowerOn();
  Bytes cleared = longer;
  std::fill_n(cleared.begin(), BrowserPasswordsSize, 0);
  EXPECT_EQ(pc.Nvram.Get(BrowserSettingsVariableName), cleared);

  gBoardStatus.Flags = 0;
  pc.PowerOn();
  EXPECT_EQ(pc.Nvram.Get(BrowserSettingsVariableName), longer);
  EXPECT_FALSE(pc.Nvram.Has(Backup));
}

TEST_F(BoardPasswords, ASecondBootThatStillAsksBacksUpTheEmptyOnes) {
  gBoardStatus.Flags = static_cast<uint16_t>(BoardStatusFlag::ClearPasswords);
  pc.PowerOn().PowerOn();
  EXPECT_EQ(pc.Nvram.As<BrowserSettings>(Backup).AdminPassword, PasswordField{});
}

TEST_F(BoardPasswords, AreKeptWhenTheirCopyCannotBeWritten) {
  gBoardStatus.Flags = static_cast<uint16_t>(BoardStatusFlag::ClearPasswords);
  pc.Nvram.RefusedWrites[Backup] = EFI_OUT_OF_RESOURCES;
  pc.PowerOn();
  EXPECT_EQ(pc.Nvram.Get(BrowserSettingsVariableName), Pack(Settings));

  // And a backup that cannot be put back stays for the next boot.
  pc.Nvram.RefusedWrites.clear();
  pc.PowerOn();
  pc.Nvram.RefusedWrites[BrowserSettingsVariableName] = EFI_OUT_OF_RESOURCES;
  gBoardStatus.Flags = 0;
  pc.PowerOn();
  EXPECT_TRUE(pc.Nvram.Has(Backup));
  EXPECT_EQ(Stored().AdminPassword, PasswordField{});
}

TEST_F(BoardPasswords, LoadingDefaultsAndClearingHappenInOnePass) {
  gBoardStatus.Flags =
      static_cast<uint16_t>(BoardStatusFlag::ClearPasswords) | static_cast<uint16_t>(BoardStatusFlag::LoadDefaults);
  pc.PowerOn();
  const auto deletions = std::ranges::count_if(pc.Nvram.Writes, [](const StoredVariable& write) {
    return write.Name == SetupVariableName && write.Data.empty();
  });
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(Stored().UserPassword, PasswordField{});
}

/// What the board names itself with when its boot chip holds firmware 1.60.
constexpr std::string_view Banner = "FY-REF1 UEFI F1.60";
constexpr EFI_GUID RemoteSetupCheckedGuid = "F42F3752-012E-4812-99E6-49F943048454"_guid;

size_t RowShowing(const Machine& pc, std::string_view text) {
  for (size_t row = 0; row < pc.Text.Extent().Rows; ++row) {
    if (pc.Text.Row(row) == text) return row;
  }
  return SIZE_MAX;
}

size_t TimesWritten(const Machine& pc, std::string_view text) {
  size_t count = 0;
  for (size_t at = pc.Text.Transcript.find(text); at != std::string::npos; at = pc.Text.Transcript.find(text, at + 1)) {
    ++count;
  }
  return count;
}

Machine& RunningFirmware160(Machine& pc) {
  pc.Chipset.FlashChip(0) = tools::MakeFirmwareImage({.Minor = 60});
  return pc;
}

/// The mouse comes after the other consoles, so the power-on screen is ready a second time.
Machine& WithLateMouse(Machine& pc) {
  return pc.Without("Mouse").AfterEntry([] { ASSERT_EQ(reference::StartMouse(), EFI_SUCCESS); });
}

TEST(PowerOnBanner, NamesBoardAndFirmwareOnceBelowTheSignOnThenOffersSetup) {
  Machine pc;
  WithLateMouse(RunningFirmware160(pc)).PowerOn();
  const size_t row = RowShowing(pc, Banner);
  ASSERT_NE(row, SIZE_MAX) << pc.Text.Contents();
  EXPECT_TRUE(pc.Text.Row(row - 2).starts_with("Foyer ")) << "the sign-on comes first";
  EXPECT_EQ(pc.Text.Row(row + 1), "Press F2 or DEL to run Setup.");
  EXPECT_EQ(pc.Text.Row(row + 2), "Press F11 for Boot Menu.");
  EXPECT_EQ(TimesWritten(pc, Banner), 1u);
  EXPECT_EQ(TimesWritten(pc, "Press F11 for Boot Menu."), 1u);
}

TEST(PowerOnBanner, LeavesTheSetupPromptToANoticeAndWaitsForTheIdentity) {
  struct Case {
    uint8_t ClockNotSet, DefaultsLoaded;
    bool Prompt;
  };
  for (const Case& test : {Case{0xA5, 0, false}, Case{0, 0x5A, false}, Case{0x5A, 0xA5, false}}) {
    Machine pc;
    reference::BoardTokenStore tokens = reference::FactoryTokens();
    tokens.ClockNotSet = test.ClockNotSet;
    tokens.DefaultsLoaded = test.DefaultsLoaded;
    pc.Nvram.Set(reference::BoardTokensName, reference::BoardServicesGuid, Pack(tokens),
                 EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
    RunningFirmware160(pc).PowerOn();
    EXPECT_TRUE(pc.Text.Shows(Banner));
    EXPECT_FALSE(pc.Text.Shows("Press F11 for Boot Menu.")) << int{test.ClockNotSet} << " " << int{test.DefaultsLoaded};
  }

  // Without the board's identity neither line is shown: the banner is still to come.
  Machine pc;
  pc.Without("BoardIdentity").PowerOn();
  EXPECT_FALSE(pc.Text.Shows("UEFI"));
  EXPECT_FALSE(pc.Text.Shows("Press F11 for Boot Menu."));
}

constexpr BoardIdentityRecord LongIdentity = {
    .ModelName = "A board whose model name is far too long to fit on the line that names it",
    .VersionText = nullptr,
};

TEST(PowerOnBanner, IsCutToItsLineAndTakesAMissingVersionAsEmpty) {
  Machine pc;
  pc.Without("BoardIdentity").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(LongIdentity)); });
  pc.PowerOn();
  EXPECT_TRUE(pc.Text.Shows(std::string(LongIdentity.ModelName).substr(0, 63) + "\n"));
  EXPECT_TRUE(pc.Text.Shows("Press F2 or DEL to run Setup."));
}

TEST(RemoteSetup, ARemoteConsoleThatAsksEntersSetupAndIsMarkedOnce) {
  Machine pc;
  UseRemoteConsole(pc, {.SetupRequested = true});
  WithLateMouse(pc).PowerOn().Wait(10);
  EXPECT_FALSE(pc.HasBooted());
  EXPECT_FALSE(pc.PageTitle().empty());
  size_t marks = 0;
  pc.Run([&] { marks = LocateHandles(RemoteSetupCheckedGuid).ValueOr().size(); });
  EXPECT_EQ(marks, 1u);
}

/// Every board service the features call can be missing; the machine still boots.
class WithoutABoardService : public testing::TestWithParam<const char*> {};

TEST_P(WithoutABoardService, TheMachineStillBoots) {
  Machine pc;
  pc.Without(GetParam());
  pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted());
}

INSTANTIATE_TEST_SUITE_P(Board, WithoutABoardService,
                         testing::Values("Gpio", "BoardIdentity", "BoardStatus", "BoardTokens", "RemoteManagement",
                                         "BootFailure", "ManagementEngine", "AcpiUpdate", "BoardHook", "BoardSetupInfo",
                                         "SataDiskInfo"));

}  // namespace
}  // namespace foyer::test
