#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BoardStatus.h"
#include "reference/board/services/BoardServices.h"
#include "tests/firmware/Machine.h"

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
                         testing::Values("Gpio", "BoardStatus", "BoardTokens", "RemoteManagement", "BootFailure",
                                         "ManagementEngine", "AcpiUpdate", "BoardHook", "BoardSetupInfo",
                                         "SataDiskInfo"));

}  // namespace
}  // namespace foyer::test
