// From power-on to a started system: the time-out, the hot keys, the boot flows and what they tell other drivers.
#include <gmock/gmock.h>
#include <zlib.h>

#include "browser/security/Passwords.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFlow.h"
#include "platform/protocols/BrowserHotKey.h"
#include "tests/firmware/Machine.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t HotKeySetupCode = 0x8101;
constexpr uint32_t SetupEntryCode = 0x03050007;
constexpr std::string_view NothingToBoot = "No option to boot to.";

bool InSetup() { return gUiApplication != nullptr; }

void SetTimeout(Machine& pc, uint16_t seconds) { pc.Nvram.Set(u"Timeout", EFI_GLOBAL_VARIABLE, Pack(seconds)); }

/// Two sticks, and the moment at which the first loader started.
struct TwoSticks {
  // The launch hook keeps pointers to this object and to the machine, so both must stay where they
  // are while loaders may start. Only the first launch is timed; a test that wants to time another
  // one resets BootedAt first.
  explicit TwoSticks(Machine& pc) {
    pc.AddDisk(UsbStick("First")).Put(DefaultLoaderPath, BootingLoader("first"));
    pc.AddDisk(UsbStick("Second")).Put(DefaultLoaderPath, BootingLoader("second"));
    pc.Images.OnLaunch = [this, &pc](const Launch&) {
      if (!BootedAt) BootedAt = pc.Now();
    };
  }

  std::optional<double> BootedAt;
};

std::vector<uint16_t> BootOrder(const Machine& pc) {
  const Bytes order = pc.Nvram.Get(u"BootOrder");
  std::vector<uint16_t> numbers;
  // Two bytes make one number, so five bytes give two numbers and the odd last byte is ignored.
  // Adding to the position, rather than subtracting from the size, keeps an empty variable from
  // wrapping round.
  for (size_t at = 0; at + 1 < order.size(); at += 2) numbers.push_back(Unpack<uint16_t>(order, at));
  return numbers;
}

std::u16string OptionName(const char16_t* word, uint16_t number) {
  constexpr char16_t Digits[] = u"0123456789ABCDEF";
  std::u16string text = word;
  // Takes the four hexadecimal digits from the highest down, so the number 0x1A becomes 001A and
  // the name Boot001A.
  for (int shift = 12; shift >= 0; shift -= 4) text += Digits[(number >> shift) & 0xF];
  return text;
}

/// A `Key####` value for one key without modifiers. The CRC is that of the option as it is stored now.
Bytes KeyOption(const Machine& pc, uint16_t bootOption, char16_t character, int32_t crcChange = 0) {
  const Bytes target = pc.Nvram.Get(OptionName(u"Boot", bootOption));
  // A change other than 0 gives a CRC that does not match the stored option.
  const auto crc = static_cast<uint32_t>(crc32(0, target.data(), target.size()) + crcChange);
  // The top two bits of the first field hold the number of keys that follow.
  constexpr uint32_t OneKey = 1u << 30;
  return Join({Pack(OneKey, crc, bootOption), Pack(EFI_INPUT_KEY{SCAN_NULL, character})});
}

TEST(Timeout, IsHowLongThePowerOnScreenWaitsForAKey) {
  // The stored time-out if any, the seconds until the first loader starts, and the status with
  // which reading the variable is made to fail.
  struct Case {
    std::optional<uint16_t> Seconds;
    double Boots;
    EFI_STATUS Unreadable = EFI_SUCCESS;
  };
  constexpr double Never = -1;
  // A new machine has the setup default; what cannot be read is 10 seconds, and is stored as such unless there was no
  // memory to read it; the longest wait is 6553.4 seconds; 65535 waits for a key.
  for (const Case& test : {Case{0, 0}, Case{{}, 5}, Case{{}, 10, EFI_DEVICE_ERROR}, Case{0, 10, EFI_OUT_OF_RESOURCES},
                           Case{7000, 6553.4}, Case{65535, Never}}) {
    SCOPED_TRACE(test.Boots);
    Machine pc;
    TwoSticks sticks(pc);
    if (test.Seconds) SetTimeout(pc, *test.Seconds);
    if (Failed(test.Unreadable)) pc.Nvram.RefusedReads[u"Timeout"] = test.Unreadable;
    // Longer than the longest wait, so a machine that has not booted by now is one that waits for
    // a key.
    pc.PowerOn().Wait(7000);
    // Comparing these numbers exactly is sound, as the table holds a copy of this very constant.
    if (test.Boots == Never) {
      EXPECT_TRUE(pc.IsIdle());
      EXPECT_TRUE(pc.Press(Key::Delete).Settle().IsIdle());
      EXPECT_TRUE(InSetup());
      continue;
    }
    ASSERT_TRUE(sticks.BootedAt);
    EXPECT_NEAR(*sticks.BootedAt, test.Boots, 0.2);
    EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("first"));
    // With a device error the variable has been replaced by 10. When memory ran out it must still
    // hold the 0 that was set, although the wait lasted 10 seconds.
    if (Failed(test.Unreadable))
      EXPECT_EQ(pc.Nvram.As<uint16_t>(u"Timeout"), test.Unreadable == EFI_DEVICE_ERROR ? 10 : *test.Seconds);
  }
}

TEST(HotKeys, SetupThatNeverHasTheMemoryToStartEndsTheBootWithAnError) {
  Machine pc;
  pc.PowerOn();
  // Enough for the key, not for setup's screen.
  pc.Pool.Capacity = pc.Pool.BytesInUse() + 0x10000;
  // With only 64 KiB left beyond what is in use, setup cannot start, and the boot has to return
  // the error instead of carrying on or hanging.
  pc.Press(Key::Delete);
  EXPECT_TRUE(pc.HasReturned());
  EXPECT_EQ(pc.BootStatus(), EFI_OUT_OF_RESOURCES);
}

TEST(HotKeys, DelOrF2EnterSetupAndTellOtherDriversOnce) {
  for (const Keystroke key : {Keystroke(Key::Delete), Keystroke(Key::F2), Shift(Key::Delete)}) {
    Machine pc;
    TwoSticks sticks(pc);
    // One second is well within the default wait of five, so the key itself, not the time-out,
    // must have brought up setup.
    pc.PowerOn().Press(key).Wait(1);
    EXPECT_TRUE(InSetup());
    EXPECT_FALSE(sticks.BootedAt);
    EXPECT_EQ(pc.StatusCodes.Count(HotKeySetupCode), 1u);
    EXPECT_EQ(pc.StatusCodes.Count(SetupEntryCode), 1u);
    EXPECT_EQ(pc.TimesSignalled(SetupEnterEventGuid), 1u);
  }
}

TEST(HotKeys, OnlyTheFirstKeyOfABurstCountsAndShiftF2IsNone) {
  Machine pc;
  TwoSticks sticks(pc);
  pc.PowerOn();
  // Both keys are waiting before the machine looks. The first is no hot key, and the Delete behind
  // it must be dropped with it, so the time-out runs out and the first stick boots.
  pc.Keyboard.Queue(Shift(Key::F2));
  pc.Keyboard.Queue(Key::Delete);
  pc.Wait(10);
  EXPECT_FALSE(InSetup());
  EXPECT_TRUE(sticks.BootedAt);
  EXPECT_EQ(pc.StatusCodes.Count(HotKeySetupCode), 0u);
}

TEST(HotKeys, ADriverThatHoldsUpTheBootAsksForThemAndSetupFollows) {
  Machine pc;
  TwoSticks sticks(pc);
  pc.PowerOn();
  BrowserHotKeyProtocol* hotKeys = nullptr;
  ASSERT_EQ(pc.SystemTable()->BootServices->LocateProtocol(&BrowserHotKeyProtocol::Guid, nullptr,
                                                           reinterpret_cast<void**>(&hotKeys)),
            EFI_SUCCESS);
  // Both start at a value the call does not give, so the zeros checked below show that it writes
  // its results even when it reports that no key has come yet.
  uint8_t setupRequested = 0xFF;
  uint32_t bootFlow = 0xFF;
  EFI_STATUS status = EFI_SUCCESS;
  pc.Run([&] { status = hotKeys->GetHotKeyState(&setupRequested, &bootFlow); });
  EXPECT_EQ(status, EFI_NOT_READY);
  EXPECT_EQ(setupRequested, 0);
  EXPECT_EQ(bootFlow, 0u);
  EXPECT_EQ(hotKeys->GetHotKeyState(nullptr, &bootFlow), EFI_INVALID_PARAMETER);

  // While the driver has the processor, the key that the user presses is seen only when it asks.
  pc.Run([&] {
    pc.Keyboard.Queue(Key::F2);
    status = hotKeys->GetHotKeyState(&setupRequested, &bootFlow);
    // Stopping the timer must not lose the request already noted: setup still opens once the
    // driver lets the boot go on.
    EXPECT_EQ(hotKeys->StopHotKeyTimer(), EFI_SUCCESS);
  });
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(setupRequested, 1);
  EXPECT_EQ(pc.StatusCodes.Count(HotKeySetupCode), 1u);
  pc.Wait(10);
  EXPECT_TRUE(InSetup());
  EXPECT_FALSE(sticks.BootedAt);
}

TEST(KeyOptions, EachKeyBootsItsOwnOptionWhileItsCrcHolds) {
  Machine pc;
  TwoSticks sticks(pc);
  pc.PowerOn();
  const std::vector<uint16_t> order = BootOrder(pc);
  ASSERT_GE(order.size(), 2u);
  pc.Nvram.Set(u"Key0001", EFI_GLOBAL_VARIABLE, KeyOption(pc, order[1], u'b'));
  // Written in lower case on purpose; the name has to be recognised all the same.
  pc.Nvram.Set(u"key000a", EFI_GLOBAL_VARIABLE, KeyOption(pc, order[0], u'a'));
  // The CRC is off by one, as if the boot option had changed since, so pressing c must have no
  // effect.
  pc.Nvram.Set(u"Key0002", EFI_GLOBAL_VARIABLE, KeyOption(pc, order[1], u'c', 1));

  for (const auto& [key, loader] : {std::pair{u'b', "second"}, {u'a', "first"}, {u'c', "first"}}) {
    // Lets the launch hook time the next boot, as it records only the first one after this.
    sticks.BootedAt.reset();
    pc.PowerOn().Press(key).Wait(6);
    EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre(loader));
    // A valid key boots at once. The rejected one leaves the time-out to run its five seconds,
    // after which the usual first option starts.
    EXPECT_NEAR(sticks.BootedAt.value_or(0), key == u'c' ? 5 : 0, 1);
  }
  // The lowest bit tells the operating system that key options are supported.
  EXPECT_EQ(pc.Nvram.As<uint32_t>(u"BootOptionSupport") & 1, 1u);
}

TEST(KeyOptions, MalformedOnesAreSkipped) {
  Machine pc;
  TwoSticks sticks(pc);
  pc.PowerOn();
  const uint16_t target = BootOrder(pc).at(1);
  const Bytes valid = KeyOption(pc, target, u'k');
  const Bytes threeKeys = [&] {
    Bytes bytes = valid;
    // Sets both bits of the key count, which now claims three keys while the data holds one.
    bytes[3] |= 0xC0;
    return bytes;
  }();
  // Nothing at all, an end inside the fixed ten bytes, a last key one byte short, too many keys
  // claimed, and a boot option that does not exist.
  for (const Bytes& bad : {Bytes{}, Bytes(valid.begin(), valid.begin() + 9), Bytes(valid.begin(), valid.end() - 1),
                           threeKeys, KeyOption(pc, 0x7777, u'k')}) {
    pc.Nvram.Set(u"Key0003", EFI_GLOBAL_VARIABLE, bad);
    // This value and the next are valid, and only the names are wrong: G is no hexadecimal digit,
    // and the other has five digits. If either were accepted, the second stick would boot.
    pc.Nvram.Set(u"Key00G4", EFI_GLOBAL_VARIABLE, valid);
    pc.Nvram.Set(u"Key00004", EFI_GLOBAL_VARIABLE, valid);
    pc.PowerOn().Press(u'k').Wait(6);
    EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("first"));
  }
}

/// A machine whose administrator password is asked for at every boot.
void RequirePasswordAtBoot(Machine& pc, std::u16string_view password) {
  BrowserSettings settings = {};
  {
    // The firmware has to run before the password can be encoded. The encoded copy lives only in
    // this block and is gone before the machine is powered on.
    pc.StartFirmware();
    const auto encoded = EncodePassword(password, sizeof(PasswordField));
    ASSERT_TRUE(encoded);
    std::memcpy(&settings.AdminPassword, encoded->data(), sizeof(PasswordField));
  }
  pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Pack(settings));
  // This start has the firmware store its setup variable, which the next lines read, change and
  // write back. The password check therefore takes effect from the following power-on.
  pc.PowerOn();
  SetupVariable setup = pc.StoredSetup();
  setup.PasswordCheck = PasswordCheckMode::Always;
  pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
}

TEST(KeyOptions, BootOnlyOnceThePasswordIsGiven) {
  Machine pc;
  TwoSticks sticks(pc);
  pc.PowerOn();
  pc.Nvram.Set(u"Key0001", EFI_GLOBAL_VARIABLE, KeyOption(pc, BootOrder(pc).at(1), u'b'));
  RequirePasswordAtBoot(pc, u"secret");

  pc.PowerOn().Press(u'b').Wait(6);
  // The key was pressed and the time-out has passed, but nothing may start while the password is
  // owed.
  EXPECT_FALSE(sticks.BootedAt);
  pc.Type(u"secret").Press(Key::Enter);
  // The key pressed before the password was asked for is remembered, so the second stick boots and
  // not the first in order.
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("second"));
}

TEST(BootFlow, TheOperatingSystemCanAskForSetup) {
  Machine pc;
  TwoSticks sticks(pc);
  pc.PowerOn();
  EXPECT_EQ(pc.Nvram.As<uint64_t>(u"OsIndicationsSupported"), 1u);
  // The lowest bit asks for setup. The other one, 0x40, is there to show that only the request
  // acted on is cleared: 0x41 becomes 0x40.
  pc.Nvram.Set(u"OsIndications", EFI_GLOBAL_VARIABLE, Pack(uint64_t{0x41}));
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(InSetup());
  EXPECT_FALSE(sticks.BootedAt);
  EXPECT_EQ(pc.PageTitle(), u"Main");
  EXPECT_EQ(pc.Nvram.As<uint64_t>(u"OsIndications"), 0x40u);
}

TEST(BootFlow, WithoutWaitingTriesAgainUntilSetupIsAskedFor) {
  Machine pc;
  pc.Without("LegacyBios");
  pc.AfterEntry(
      [] { WriteVariable(u"TPMBootFlow", TpmBootFlowVariableGuid, VolatileBoot, BytesOf(BootFlow::NoWait)); });
  pc.PowerOn();
  // The default time-out would have taken five seconds, so the flow did not wait for it.
  EXPECT_LT(pc.Now(), 1);
  EXPECT_TRUE(pc.Text.Shows(NothingToBoot));
  // Even a key that chooses another flow leaves the next key free to act.
  pc.Press(u'x').Press(Key::F11);
  EXPECT_FALSE(InSetup());
  pc.Press(Key::Delete);
  EXPECT_TRUE(InSetup());
  size_t shown = 0;
  // The search resumes one character past the start of each hit. The three are the attempt at
  // power-on and one for each of the two keys that did not lead to setup.
  for (size_t at = 0; (at = pc.Text.Transcript.find(NothingToBoot, at)) != std::string::npos; ++at) ++shown;
  EXPECT_EQ(shown, 3u);
}

TEST(BootFlow, ASingleAttemptGoesThroughTheAlternateBootAndEndsTheHandOver) {
  Machine pc;
  // The loader comes back with an error, and in this flow that error must end the boot, with
  // neither another attempt nor setup after it.
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, ReturningLoader("os", EFI_LOAD_ERROR));
  pc.AfterEntry(
      [] { WriteVariable(u"BootFlow", BootFlowVariableGuid, VolatileBoot, BytesOf(BootFlow::SingleAttempt)); });
  pc.PowerOn();
  EXPECT_TRUE(pc.HasReturned());
  EXPECT_EQ(pc.BootStatus(), EFI_LOAD_ERROR);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("os"));
  EXPECT_THAT(pc.StatusCodes.Log, testing::HasSubstr("alternate boot"));
  EXPECT_EQ(pc.TimesSignalled(FirstBootAttemptEventGuid), 1u);
  // The request is used up, so that it does not stay in force after the attempt.
  EXPECT_EQ(pc.Nvram.As<BootFlow>(u"BootFlow"), BootFlow::Normal);
}

TEST(BootFlow, ASingleAttemptPassesOverAStickWhoseRootFolderLeadsBackIntoItself) {
  Machine pc;
  // The firmware's FAT driver would never come back from loading the stick's loader.
  pc.AddDisk(UsbStick("Looping Stick")).LoopRootFolder().Put(DefaultLoaderPath, BootingLoader("stuck"));
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, ReturningLoader("os", EFI_LOAD_ERROR));
  pc.AfterEntry(
      [] { WriteVariable(u"BootFlow", BootFlowVariableGuid, VolatileBoot, BytesOf(BootFlow::SingleAttempt)); });
  pc.PowerOn();
  EXPECT_TRUE(pc.HasReturned());
  // The looping stick was added first but must not be launched; the attempt goes to the next disk.
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("os"));
}

TEST(BootFlow, ASingleAttemptIsRefusedWhileAPasswordIsOwed) {
  Machine pc;
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("os"));
  RequirePasswordAtBoot(pc, u"secret");
  pc.AfterEntry(
      [] { WriteVariable(u"BootFlow", BootFlowVariableGuid, VolatileBoot, BytesOf(BootFlow::SingleAttempt)); });
  pc.PowerOn();
  EXPECT_TRUE(pc.HasReturned());
  // The refusal comes before any loader is started, so the password cannot be got round by asking
  // for this flow.
  EXPECT_EQ(pc.BootStatus(), EFI_UNSUPPORTED);
  EXPECT_THAT(pc.Images.LaunchedNames(), IsEmpty());
}

TEST(Booting, WhenEveryOptionFailsSetupFollowsAndBootNextGoesFirst) {
  Machine pc;
  pc.AddDisk(UsbStick("First")).Put(DefaultLoaderPath, ReturningLoader("first", EFI_LOAD_ERROR));
  pc.AddDisk(UsbStick("Second")).Put(DefaultLoaderPath, ReturningLoader("second", EFI_LOAD_ERROR));
  pc.PowerOn();
  const std::vector<uint16_t> order = BootOrder(pc);
  pc.Nvram.Set(u"BootNext", EFI_GLOBAL_VARIABLE, Pack(order.at(1)));
  // The machine is still within its time-out here, so BootNext was set in time for this very boot.
  pc.Settle().Wait(6);
  EXPECT_TRUE(InSetup());
  // BootNext tries the second option, then the whole boot order follows from its start, including
  // the option that has already failed. The event below is still signalled just once for the three
  // launches.
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("second", "first", "second"));
  EXPECT_EQ(pc.TimesSignalled(FirstBootAttemptEventGuid), 1u);
  EXPECT_FALSE(pc.Nvram.Has(u"BootNext"));

  // One of another size is no order.
  const Bytes odd = Pack(order.at(1), uint16_t{0});
  pc.Nvram.Set(u"BootNext", EFI_GLOBAL_VARIABLE, odd);
  pc.PowerOn().Wait(6);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("first", "second"));
  EXPECT_EQ(pc.Nvram.Get(u"BootNext"), odd);
}

}  // namespace
}  // namespace foyer::test
