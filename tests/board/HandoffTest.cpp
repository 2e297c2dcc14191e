#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFailure.h"
#include "reference/board/services/BoardServices.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using reference::BoardServicesGuid;
using reference::BoardTokensName;
using reference::BoardTokenStore;

class PostErrors : public testing::Test {
 protected:
  PostErrors() { pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os")); }

  void SetTokens(const BoardTokenStore& tokens) {
    pc.Nvram.Set(BoardTokensName, BoardServicesGuid, Pack(tokens),
                 EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
  }
  BoardTokenStore Tokens() const { return pc.Nvram.As<BoardTokenStore>(BoardTokensName); }

  Machine pc;
};

TEST_F(PostErrors, AClockThatIsNotSetHoldsTheBootUntilF1AndIsThenForgotten) {
  BoardTokenStore tokens = reference::FactoryTokens();
  tokens.ClockNotSet = 0xA5;
  tokens.DefaultsLoaded = 0x5A;
  SetTokens(tokens);
  pc.PowerOn().Wait(30);
  EXPECT_FALSE(pc.HasBooted());
  EXPECT_TRUE(pc.Text.Shows("CMOS Date/Time Not Set"));
  EXPECT_FALSE(pc.Text.Shows("UEFI Defaults have been loaded")) << "one notice at a time";
  EXPECT_TRUE(pc.Text.Shows("Press F2 or DEL to Run Setup"));
  EXPECT_FALSE(pc.Text.Shows("Press F11 for Boot Menu")) << "the banner leaves the prompt to the notice";

  pc.Press(Key::F3).Press(Key::F1).Wait(10);
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_EQ(Tokens().ClockNotSet, 0);
  EXPECT_EQ(Tokens().DefaultsLoaded, 0);
}

TEST_F(PostErrors, F2AtTheNoticeEntersSetup) {
  BoardTokenStore tokens = reference::FactoryTokens();
  tokens.DefaultsLoaded = 0x5A;
  SetTokens(tokens);
  pc.PowerOn();
  EXPECT_TRUE(pc.Text.Shows("UEFI Defaults have been loaded"));
  pc.Press(Key::F2);
  EXPECT_FALSE(pc.PageTitle().empty());
}

TEST_F(PostErrors, ABadNetworkAddressIsReportedAtEveryBoot) {
  struct Case {
    uint8_t Address[6];
    uint16_t Check;
    bool Valid;
  };
  for (const Case& test :
       {Case{{}, 0x0000, false}, Case{{}, 0x0001, true}, Case{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x05FB, true},
        Case{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x05FA, false}}) {
    BoardTokenStore tokens = {};
    std::ranges::copy(test.Address, tokens.NetworkAddress);
    tokens.NetworkAddressCheckLow = static_cast<uint8_t>(test.Check);
    tokens.NetworkAddressCheckHigh = static_cast<uint8_t>(test.Check >> 8);
    SetTokens(tokens);
    pc.PowerOn().Wait(10);
    EXPECT_EQ(pc.HasBooted(), test.Valid) << test.Check;
    EXPECT_EQ(pc.Text.Shows("Intel LAN MAC addresses are invalid in both CMOS and Flash"), !test.Valid);
    if (!test.Valid) {
      pc.Press(Key::F1).Wait(10);
      EXPECT_TRUE(pc.HasBooted()) << "F1 goes on, and the tokens stay as they were";
      EXPECT_EQ(Tokens().NetworkAddressCheckLow, static_cast<uint8_t>(test.Check));
    }
  }
}

TEST_F(PostErrors, ADriveOfExactly32MiBSuppressesThem) {
  SetTokens({.ClockNotSet = 0xA5});
  pc.AddDisk({.Size = 32 << 20});
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_FALSE(pc.Text.Shows("CMOS Date/Time Not Set"));
}

/// The board's count of failed boots, which the test sets and the countdown writes to.
constinit BootFailureRecord gFailures = {};

class BootFailureCountdown : public testing::Test {
 protected:
  BootFailureCountdown() {
    gFailures = {.FailedBefore = 1, .FailedRepeatedly = 1, .NoticePending = 1};
    pc.Without("BootFailure").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(gFailures)); });
    pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
    // A board that has been tuned: a stock one is not blamed for failed boots.
    pc.PowerOn();
    SetupVariable setup = pc.StoredSetup();
    setup.DramTcl = 15;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  }

  static constexpr std::string_view Warning = "The system failed to boot several times before.";
  Machine pc;
};

TEST_F(BootFailureCountdown, CountsTenSecondsAndBoots) {
  pc.PowerOn().Wait(4.5);
  EXPECT_TRUE(pc.Text.Shows(Warning));
  EXPECT_TRUE(pc.Text.Shows("Or UEFI will continue to boot after 6 seconds."));
  EXPECT_FALSE(pc.HasBooted());
  pc.Wait(20);
  EXPECT_TRUE(pc.Text.Shows("Or UEFI will continue to boot now."));
  EXPECT_FALSE(pc.Text.Shows("after 1 seconds.")) << "each line overwrites the last";
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_EQ(gFailures.NoticePending, 0);
  EXPECT_EQ(gFailures.EnterSetup, 0);
}

TEST_F(BootFailureCountdown, F2DuringItEntersSetup) {
  pc.PowerOn().Wait(5).Press(Key::F2);
  EXPECT_EQ(gFailures.EnterSetup, 1);
  EXPECT_FALSE(pc.HasBooted());
  EXPECT_FALSE(pc.PageTitle().empty());
}

TEST_F(BootFailureCountdown, IsNotShownForStockSettingsOrWithoutRepeatedFailures) {
  gFailures.FailedRepeatedly = 0;
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_FALSE(pc.Text.Shows(Warning));
  EXPECT_EQ(gFailures.NoticePending, 0);

  gFailures = {.FailedBefore = 1, .FailedRepeatedly = 1, .NoticePending = 1};
  pc.Nvram.Remove(SetupVariableName);
  pc.PowerOn();
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_FALSE(pc.Text.Shows(Warning));
  EXPECT_EQ(gFailures.NoticePending, 1) << "a stock board leaves the record alone";
}

}  // namespace
}  // namespace foyer::test
