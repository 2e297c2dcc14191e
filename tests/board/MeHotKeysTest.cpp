#include <gmock/gmock.h>

#include "board/hooks/ChipsetVariables.h"
#include "core/lib/Services.h"
#include "platform/protocols/ManagementEngine.h"
#include "platform/uefi/ConsoleControl.h"
#include "reference/board/mouse/Mouse.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

constexpr std::string_view MebxPrompt = "Press <CTRL + P> to Enter MEBX setup menu";
constexpr std::string_view CiraPrompt = "Press <CTRL + ALT + F1> Remote Assistance";

/// The registration asks for both Control keys, so the console reports both.
constexpr Keystroke CtrlP(char16_t letter) {
  return Keystroke(letter).With(EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED);
}
constexpr Keystroke CtrlAltF1 = Keystroke(Key::F1).With(EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED |
                                                        EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED);

class MeHotKeys : public testing::Test {
 protected:
  MeHotKeys() { SetChipset(0, 1); }

  void SetChipset(uint8_t meMenuState, uint8_t remoteAssistance) {
    IntelSetupVariable chipset = {};
    chipset.MeMenuState = meMenuState;
    pc.Nvram.Set(IntelSetupName, SetupVariableGuid, Pack(chipset));
    MeBiosExtensionSetupVariable extension = {};
    extension.RemoteAssistance = remoteAssistance;
    pc.Nvram.Set(MeBiosExtensionSetupName, MeBiosExtensionSetupGuid, Pack(extension));
  }

  MeInterfaceRecord Record() {
    MeInterfaceRecord record = {};
    pc.Run([&] { record = *LocateProtocol<MeInterfaceRecord>(); });
    return record;
  }

  size_t TimesShown(std::string_view text) const {
    const std::string screen = pc.Text.Contents();
    size_t count = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++count;
    return count;
  }

  Machine pc;
};

TEST_F(MeHotKeys, CtrlPAsksForTheMenuOnceAndCtrlAltF1ForAssistance) {
  pc.PowerOn();
  EXPECT_TRUE(pc.Text.Shows(MebxPrompt));
  EXPECT_TRUE(pc.Text.Shows(CiraPrompt));

  pc.Press(CtrlP(u'p')).Press(CtrlP(u'P'));
  EXPECT_EQ(TimesShown("Entering MEBX setup menu ......"), 1u);
  EXPECT_EQ(Record().Requests & MeInterfaceRecord::MebxRequested, MeInterfaceRecord::MebxRequested);

  pc.Press(CtrlAltF1);
  EXPECT_TRUE(pc.Text.Shows("Requesting CIRA ......"));
  EXPECT_EQ(Record().RemoteAssistance & MeInterfaceRecord::RemoteAssistanceRequested,
            MeInterfaceRecord::RemoteAssistanceRequested);
}

TEST_F(MeHotKeys, AConsoleThatArrivesAfterAKeyOffersNothingAgain) {
  pc.Without("Mouse").PowerOn();
  pc.Press(CtrlAltF1).Press(CtrlP(u'p'));
  const size_t keys = pc.TakeCensus().KeyNotifications;
  pc.Run([] { ASSERT_EQ(reference::StartMouse(), EFI_SUCCESS); }).Settle();
  EXPECT_EQ(TimesShown(CiraPrompt), 1u);
  EXPECT_EQ(TimesShown(MebxPrompt), 1u);
  EXPECT_EQ(pc.TakeCensus().KeyNotifications, keys);
}

TEST_F(MeHotKeys, ALaterPassAfterCtrlPKeepsTheConsoleInText) {
  const auto consoleMode = [this] {
    EFI_CONSOLE_CONTROL_SCREEN_MODE mode = EfiConsoleControlScreenText;
    pc.Run([&] {
      auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
      ASSERT_NE(console, nullptr);
      console->GetMode(console, &mode, nullptr, nullptr);
    });
    return mode;
  };
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("installer"));
  pc.Without("Mouse").PowerOn();
  pc.Press(CtrlP(u'p'));
  // Something shows graphics again before the engine's menu has run.
  pc.Run([] {
    auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
    ASSERT_EQ(console->SetMode(console, EfiConsoleControlScreenGraphics), EFI_SUCCESS);
  });
  ASSERT_EQ(consoleMode(), EfiConsoleControlScreenGraphics);
  pc.Run([] { ASSERT_EQ(reference::StartMouse(), EFI_SUCCESS); }).Settle();
  EXPECT_EQ(consoleMode(), EfiConsoleControlScreenText);
  EXPECT_EQ(TimesShown(MebxPrompt), 1u);

  // The engine's menu runs as the boot begins, and the loader finds the console in graphics again.
  std::optional<EFI_CONSOLE_CONTROL_SCREEN_MODE> atLaunch;
  pc.Images.OnLaunch = [&](const Launch&) {
    auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
    EFI_CONSOLE_CONTROL_SCREEN_MODE mode = EfiConsoleControlScreenText;
    console->GetMode(console, &mode, nullptr, nullptr);
    atLaunch = mode;
  };
  pc.Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  EXPECT_EQ(atLaunch, EfiConsoleControlScreenGraphics);
}

TEST_F(MeHotKeys, EachPromptHasItsOwnConditions) {
  struct Case {
    uint8_t MeMenuState;
    uint8_t RemoteAssistance;
    bool Mebx;
    bool Cira;
  };
  for (const Case& test : {Case{3, 1, false, true}, Case{0, 0, true, false}}) {
    SetChipset(test.MeMenuState, test.RemoteAssistance);
    pc.PowerOn();
    EXPECT_EQ(pc.Text.Shows(MebxPrompt), test.Mebx);
    EXPECT_EQ(pc.Text.Shows(CiraPrompt), test.Cira);
  }
  pc.Nvram.Remove(IntelSetupName);
  pc.PowerOn();
  EXPECT_FALSE(pc.Text.Shows(MebxPrompt));
}

TEST_F(MeHotKeys, SetupWithdrawsTheKeys) {
  pc.EnterSetup();
  const MeInterfaceRecord before = Record();
  EXPECT_EQ(pc.TakeCensus().KeyNotifications, 0u);
  pc.Press(CtrlP(u'p'));
  EXPECT_EQ(Record().Requests, before.Requests);
}

TEST_F(MeHotKeys, WithoutTheEngineNothingIsOffered) {
  pc.Without("ManagementEngine").PowerOn();
  EXPECT_FALSE(pc.Text.Shows(MebxPrompt));
  EXPECT_FALSE(pc.Text.Shows(CiraPrompt));
}

}  // namespace
}  // namespace foyer::test
