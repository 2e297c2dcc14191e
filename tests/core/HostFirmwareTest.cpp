// The promises of the host firmware that every other test leans on.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/Hardware.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "tests/firmware/Machine.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/support/FaultSweep.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

// Waiting on the event first means that a key is there when ReadKeyStroke is called. Code that
// sits in this wait counts as idle, which is what brings Run back to the test.
char16_t WaitForCharacter() {
  EFI_INPUT_KEY key{};
  UINTN index = 0;
  gBootServices->WaitForEvent(1, &gSystemTable->ConIn->WaitForKey, &index);
  gSystemTable->ConIn->ReadKeyStroke(gSystemTable->ConIn, &key);
  return key.UnicodeChar;
}

TEST(HostFirmware, PowerOnRestoresGlobalsAndKeepsOnlyNonVolatileVariables) {
  Machine pc;
  pc.StartFirmware();
  ASSERT_EQ(HiiLibInit(), EFI_SUCCESS);
  WriteVariable(u"Kept", EFI_GLOBAL_VARIABLE, PersistentBoot, Bytes{1});
  WriteVariable(u"Lost", EFI_GLOBAL_VARIABLE, VolatileBoot, Bytes{1});
  // Never freed, so it has to show up in the leak report now and be gone after the next power-on.
  AllocateZeroPool(10);
  EXPECT_THAT(pc.Pool.LeaksSince(0), testing::HasSubstr("10 bytes"));

  pc.StartFirmware();
  // HiiLibInit had filled this global, so null shows that starting the firmware again puts globals
  // back.
  EXPECT_EQ(gHii.Database, nullptr);
  EXPECT_EQ(pc.Pool.BytesInUse(), 0u);
  EXPECT_TRUE(pc.Nvram.Has(u"Kept"));
  EXPECT_FALSE(pc.Nvram.Has(u"Lost"));
}

TEST(HostFirmware, KeysGoToTheTopmostCodeWhetherItWaitsOrPolls) {
  Machine pc;
  std::u16string outer, inner;
  // This loop has no end. Run returns once the code waits for a key, and the code stays suspended
  // there.
  pc.StartFirmware().Run([&] {
    for (;;) outer += WaitForCharacter();
  });
  EXPECT_TRUE(pc.Type(u"ab").IsIdle());

  // Runs on top of the suspended loop and polls instead of waiting. It takes the 'c' and returns,
  // after which the 'd' goes to the loop beneath, so that one ends up with "abd".
  pc.Run([&] {
    EFI_INPUT_KEY key{};
    while (Failed(gSystemTable->ConIn->ReadKeyStroke(gSystemTable->ConIn, &key))) continue;
    inner += key.UnicodeChar;
  });
  EXPECT_TRUE(pc.IsIdle());
  EXPECT_TRUE(pc.Press(u'c').HasReturned());
  pc.Press(u'd');
  EXPECT_EQ(outer, u"abd");
  EXPECT_EQ(inner, u"c");
}

TEST(HostFirmware, LongWorkIsNotTakenForIdleness) {
  Machine pc;
  bool done = false;
  pc.StartFirmware().Run([&] {
    WaitForCharacter();
    // Looks for a key from a timer notification while the main code is busy in Stall. Such checks
    // must not make the machine look idle.
    const auto poll = [](EFI_EVENT, void*) { gBootServices->CheckEvent(gSystemTable->ConIn->WaitForKey); };
    const auto timer = CreateTimerEvent(poll, nullptr, TimerPeriodic, Milliseconds(500));
    gBootServices->Stall(30'000'000);
    done = true;
    WaitForCharacter();
  });
  // Ends the first wait and so starts the stall of 30 seconds. After 10 of them the code must
  // still be busy.
  pc.Keyboard.Queue(Key::Enter);
  EXPECT_EQ(pc.RunFor(10).State(), RunState::Busy);
  EXPECT_FALSE(done);
  EXPECT_TRUE(pc.Settle().IsIdle());
  EXPECT_TRUE(done);
  // The 30 seconds of the stall and the 5 of this wait make up 35 of the total. The 10 from RunFor
  // are part of the stall.
  EXPECT_NEAR(pc.Wait(5).Now(), 35.4, 0.1);
}

TEST(HostFirmware, CodeThatNeverAsksForInputFailsTheTest) {
  Machine pc;
  // Each pass moves the machine's clock on by one second without asking for input, so the hour
  // runs out after about 3600 passes.
  const auto hang = [] {
    for (;;) gBootServices->Stall(1'000'000);
  };
  EXPECT_NONFATAL_FAILURE(pc.StartFirmware().Run(hang), "an hour has passed");
  EXPECT_EQ(pc.State(), RunState::Hung);
}

TEST(HostFirmware, ReportsItsComplaintsEvenThroughAStorysQuietSteps) {
  Machine pc;
  const auto hang = [] {
    for (;;) gBootServices->Stall(1'000'000);
  };
  testing::TestPartResultArray seen;
  {
    const testing::ScopedFakeTestPartResultReporter outer(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &seen);
    // Swallows the ordinary failure added next. The firmware's complaint must still get through to
    // the reporter outside, which is why exactly one result is expected in the end.
    const QuietSteps quiet;
    ADD_FAILURE() << "the story's row is not there";
    pc.StartFirmware().Run(hang);
  }
  ASSERT_EQ(seen.size(), 1);
  EXPECT_THAT(seen.GetTestPartResult(0).message(), testing::HasSubstr("firmware: an hour has passed"));
}

TEST(HostFirmware, NotificationsWaitForThePriorityToDropAndRunHighestFirst) {
  Machine pc;
  pc.StartFirmware();
  std::vector<EFI_TPL> order;
  const auto note = [](EFI_EVENT, void* list) { static_cast<decltype(order)*>(list)->push_back(CurrentTpl()); };
  const auto low = CreateTimerEvent(note, &order, TimerRelative, Milliseconds(1), TPL_CALLBACK);
  const auto high = CreateTimerEvent(note, &order, TimerRelative, Milliseconds(2), TPL_NOTIFY);
  {
    // Holds back notifications at TPL_NOTIFY and below. Both timers fall due during the 5
    // milliseconds, yet neither may run before the scope ends.
    const RaisedTpl raised(TPL_NOTIFY);
    gBootServices->Stall(5000);
    EXPECT_TRUE(order.empty());
  }
  // The higher priority goes first although its timer fell due a millisecond later.
  EXPECT_THAT(order, ElementsAre(TPL_NOTIFY, TPL_CALLBACK));
}

TEST(HostFirmware, RunsEndByBootingResettingOrHalting) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  stick.Put(u"efi/boot/bootx64.efi", BootingLoader("os"));
  pc.StartFirmware().Run([&] {
    EFI_HANDLE image = nullptr;
    gBootServices->LoadImage(true, pc.Images.DriverImage(), AsPath(stick.FilePath()), nullptr, 0, &image);
    // The loader boots, so the run ends inside this call.
    gBootServices->StartImage(image, nullptr, nullptr);
  });
  EXPECT_TRUE(pc.HasBooted());
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("os"));

  // Writing 6 to port 0xCF9 resets a PC. StartBoard comes first in both lines because the run
  // before has ended the machine's session.
  EXPECT_TRUE(pc.StartBoard().Run([] { hardware::Out<uint8_t>(0xCF9, 6); }).WasReset());
  EXPECT_TRUE(pc.StartBoard().Run(hardware::Halt).IsHalted());
}

TEST(HostFirmware, FilesOutliveThePowerAndStopAtTheDisksCapacity) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  // The old file takes 2 of the 5 bytes, so "abc" fills the disk exactly and "def" no longer fits.
  stick.Put(u"logs/old.txt", {1, 2}).Capacity = 5;
  pc.StartFirmware();
  auto* volume = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(stick.VolumeHandle());
  EFI_FILE_PROTOCOL *root = nullptr, *file = nullptr;
  ASSERT_EQ(volume->OpenVolume(volume, &root), EFI_SUCCESS);
  constexpr uint64_t Create = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;
  // Create makes a file but not the directory that it would stand in.
  EXPECT_EQ(root->Open(root, &file, u"none\\new.txt", Create, 0), EFI_NOT_FOUND);
  // The path works only if names match whatever their case and ".." leads back to the root.
  ASSERT_EQ(root->Open(root, &file, u"LOGS\\..\\new.txt", Create, 0), EFI_SUCCESS);
  UINTN size = 3;
  EXPECT_EQ(file->Write(file, &size, "abc"), EFI_SUCCESS);
  EXPECT_EQ(file->Write(file, &size, "def"), EFI_VOLUME_FULL);
  file->Close(file);
  // The root is still open, and the file is closed.
  EXPECT_EQ(pc.TakeCensus().OpenFiles, 1u);

  pc.PowerOff();
  EXPECT_THAT(stick.List(), ElementsAre("logs/old.txt", "new.txt"));
  EXPECT_THAT(stick.Get(u"new.txt"), ElementsAre('a', 'b', 'c'));
}

TEST(HostFirmware, ConfigurationStringsCarryValuesHighestByteFirst) {
  Machine pc;
  pc.StartFirmware();
  auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  const Bytes block = {1, 2, 3, 0xAB};
  const CHAR16* progress = nullptr;
  CHAR16* answer = nullptr;
  ASSERT_EQ(routing->BlockToConfig(routing, u"GUID=00&NAME=0041&PATH=00&OFFSET=1&WIDTH=0003", block.data(),
                                   block.size(), &answer, &progress),
            EFI_SUCCESS);
  // Offset 1 and width 3 select the bytes 2, 3 and 0xAB, which are written from the last to the
  // first as ab0302.
  EXPECT_EQ(std::u16string(answer), u"GUID=00&NAME=0041&PATH=00&OFFSET=1&WIDTH=0003&VALUE=ab0302");

  Bytes copy(4);
  UINTN size = copy.size();
  ASSERT_EQ(routing->ConfigToBlock(routing, answer, copy.data(), &size, &progress), EFI_SUCCESS);
  // The first byte lies outside the described range and keeps the zero that the copy started with.
  EXPECT_THAT(copy, ElementsAre(0, 2, 3, 0xAB));
}

}  // namespace
}  // namespace foyer::test
