/*
 * Runs the driver's entry on a simulated machine and checks that it either succeeds or leaves
 * nothing behind. Most tests take something away first, such as a protocol, a volume file, a boot
 * service or memory, and then call Enter, which compares the machine before and after a failed
 * entry. Two globals carry state into a replaced boot service, because a plain function pointer
 * cannot capture it. The later tests use the same machine for a hand-over from inside setup and
 * for the ACPI timer.
 */
#include <gmock/gmock.h>

#include "core/Chipset.h"
#include "core/Driver.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "platform/Hardware.h"
#include "platform/protocols/PostManager.h"
#include "platform/uefi/FormBrowser2.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/HiiDatabase.h"
#include "platform/uefi/HiiFont.h"
#include "platform/uefi/HiiString.h"
#include "strings/Tokens.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

/// Enters the driver, and checks that a failure has left everything as it was.
EFI_STATUS Enter(Machine& pc) {
  // Taken after the caller has prepared the machine, so what the board itself holds does not count
  // as left behind by the driver.
  const Census before = pc.TakeCensus();
  const size_t mark = pc.Pool.Allocations();
  // Stands until FoyerEntry returns, so an entry that does not come back is not taken for a
  // success.
  EFI_STATUS status = EFI_NOT_STARTED;
  pc.Run([&] { status = FoyerEntry(pc.Images.DriverImage(), pc.SystemTable()); });
  if (Failed(status)) EXPECT_EQ(pc.TakeCensus(), before) << pc.Pool.LeaksSince(mark);
  return status;
}

TEST(DriverEntry, PublishesItsStringsAndReplacesAnotherFormBrowser) {
  Machine pc;
  pc.StartBoard();
  const EFI_FORM_BROWSER2_PROTOCOL foreign{};
  ASSERT_TRUE(InstallProtocol(foreign));
  ASSERT_EQ(Enter(pc), EFI_SUCCESS);

  const auto browsers = LocateHandles(EFI_FORM_BROWSER2_PROTOCOL::Guid).ValueOr();
  ASSERT_EQ(browsers.size(), 1u);
  // The browser's handle also carries the driver's own protocol, which tells it from the foreign
  // one.
  EXPECT_NE(HandleProtocol<PostManagerProtocol>(browsers[0]), nullptr);
  EXPECT_TRUE(HiiGetString(Str::InvalidPassword) == u"Invalid Password");
}

TEST(DriverEntry, RunsWithoutItsStrings) {
  Machine pc;
  EXPECT_EQ(pc.Without(EFI_HII_PACKAGE_LIST_HEADER::Guid).StartDriver().EntryStatus(), EFI_SUCCESS);
  EXPECT_TRUE(HiiGetString(Str::InvalidPassword).empty());
}

TEST(DriverEntry, FailsCleanlyWithoutAnHiiProtocol) {
  for (const EFI_GUID& missing : {EFI_HII_FONT_PROTOCOL::Guid, EFI_HII_DATABASE_PROTOCOL::Guid,
                                  EFI_HII_STRING_PROTOCOL::Guid, EFI_HII_CONFIG_ROUTING_PROTOCOL::Guid}) {
    Machine pc;
    EXPECT_EQ(Enter(pc.Without(missing).StartFirmware()), EFI_NOT_FOUND) << missing;
  }
}

TEST(DriverEntry, FailsCleanlyWithoutItsSetupData) {
  Machine pc;
  pc.Volume.Hide(DriverFileGuid);
  pc.StartBoard();
  auto* console = pc.SystemTable()->ConOut;
  console->OutputString(console, const_cast<CHAR16*>(u"board text"));
  EXPECT_EQ(Enter(pc), EFI_NOT_FOUND);
  EXPECT_THAT(pc.Text.Contents(), testing::HasSubstr("board text")) << "the console is left alone";
}

TEST(DriverEntry, FailsCleanlyWhenAProtocolCannotBeInstalled) {
  for (const EFI_GUID& refused : {PostManagerProtocol::Guid, EFI_FORM_BROWSER2_PROTOCOL::Guid}) {
    // These are protocols that the driver installs rather than looks up, so the status differs
    // from the EFI_NOT_FOUND of a missing one.
    Machine pc;
    EXPECT_EQ(Enter(pc.Without(refused).StartBoard()), EFI_OUT_OF_RESOURCES) << refused;
  }
}

TEST(DriverEntry, FailsCleanlyWhenItCannotListenForTheConsoles) {
  Machine pc;
  pc.StartBoard();
  // Replaced after StartBoard, so the board's own start still has the working service.
  gBootServices->RegisterProtocolNotify = [](const EFI_GUID*, EFI_EVENT, void**) { return EFI_OUT_OF_RESOURCES; };
  EXPECT_EQ(Enter(pc), EFI_OUT_OF_RESOURCES);
}

constinit const EFI_FORM_BROWSER2_PROTOCOL* gForeignBrowser = nullptr;
constinit decltype(EFI_BOOT_SERVICES::InstallProtocolInterface) gInstallProtocolInterface = nullptr;

/// Refuses every form browser but the foreign one.
EFI_STATUS RefuseOurFormBrowser(EFI_HANDLE* handle, const EFI_GUID* guid, EFI_INTERFACE_TYPE type, void* interface) {
  // Told apart by address. The foreign browser has to pass, or the driver could not put it back
  // through this same service.
  if (*guid == EFI_FORM_BROWSER2_PROTOCOL::Guid && interface != gForeignBrowser) return EFI_OUT_OF_RESOURCES;
  return gInstallProtocolInterface(handle, guid, type, interface);
}

TEST(DriverEntry, PutsTheFormBrowserThatItReplacedBackWhenItFails) {
  const EFI_FORM_BROWSER2_PROTOCOL foreign{};
  gForeignBrowser = &foreign;
  // One round refuses the driver's own browser, the other lets it in and refuses the notification
  // instead. Both must end with the foreign interface found again.
  for (const bool refuseOurs : {true, false}) {
    SCOPED_TRACE(refuseOurs);
    Machine pc;
    pc.StartBoard();
    ASSERT_TRUE(InstallProtocol(foreign));
    if (refuseOurs) {
      // The old service is kept for the replacement to forward to. The foreign browser is already
      // installed by then, through the original.
      gInstallProtocolInterface = std::exchange(gBootServices->InstallProtocolInterface, RefuseOurFormBrowser);
    } else {
      gBootServices->RegisterProtocolNotify = [](const EFI_GUID*, EFI_EVENT, void**) { return EFI_OUT_OF_RESOURCES; };
    }
    EXPECT_EQ(Enter(pc), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>(), &foreign);
  }
}

TEST(DriverEntry, SucceedsOrFailsCleanlyWhereverMemoryRunsOut) {
  Machine pc;
  pc.Consoles = ConsoleArrival::Never;
  size_t failures = 0;
  // Moves the first failing allocation one further each round and ends after the first round in
  // which no failure struck. The test for 1 is needed because nothing can have struck before the
  // first round.
  for (size_t nth = 1; nth == 1 || pc.Pool.Failure.Struck(); ++nth) {
    SCOPED_TRACE(nth);
    // Clears the last round's failure before the board starts again. The new one is set after
    // StartBoard, so it hits the driver and not the board.
    pc.Pool.Failure.Never();
    pc.StartBoard().Pool.Failure.From(nth);
    failures += Failed(Enter(pc));
  }
  // Without a single failed entry the sweep would have tested nothing.
  EXPECT_GT(failures, 0u);
}

TEST(Teardown, AHandOverFromInsideSetupLeavesTheOuterSetupItsScreenAndData) {
  Machine pc;
  pc.EnterSetup().Open(u"Monitor").Open(u"Fan Control").Choose(u"Chassis Fan 2", u"Silent");
  EFI_STATUS nested = EFI_NOT_STARTED;
  // The nested setup runs on top of the outer one, and BootHandoff returns when it is left. That
  // is why the status is checked only after the Esc and the answer below.
  pc.Run([&] { nested = LocateProtocol<PostManagerProtocol>()->BootHandoff(); });
  EXPECT_TRUE(pc.ShowsValue(u"Chassis Fan 2", u"Silent"));
  pc.Press(Key::Esc, 2).Answer(u"Yes");
  EXPECT_EQ(nested, EFI_SUCCESS);

  // Back in the outer run, which still has its pages, its caches and its screen.
  pc.Open(u"Fan Control").Choose(u"Chassis Fan 3", u"Performance").Press(Key::F10).Answer(u"Yes");
  EXPECT_TRUE(pc.WasReset());
  // The array counts from zero, so index 2 is Chassis Fan 3.
  EXPECT_EQ(pc.StoredSetup().ChassisFans[2].Mode, FanMode::Performance);
}

TEST(AcpiTimer, IsSwitchedOnOnlyWhenThePlatformHasNot) {
  const uint64_t base = hardware::LpcBridge.Address(0x40);
  const uint64_t control = hardware::LpcBridge.Address(0x44);
  Machine pc;
  // The control byte starts as 0x03 and must end as 0x83: bit 7 is added, and the bits that were
  // set stay.
  pc.Chipset.Provide(AddressSpace::Memory, control, {0x03});
  pc.StartDriver();
  EXPECT_EQ(hardware::Read<uint16_t>(base), gBoardSettings.AcpiIoBase);
  EXPECT_EQ(hardware::Read<uint8_t>(control), 0x83);

  // Bit 7 is already set here, so the base must stay untouched at 0.
  pc.Chipset.Provide(AddressSpace::Memory, control, {0x80});
  pc.StartDriver();
  EXPECT_EQ(hardware::Read<uint16_t>(base), 0);
}

TEST(AcpiTimer, AStallLastsItsTimeAcrossWrapsOfTheCounter) {
  constexpr double Hertz = 3'579'545;
  // At this rate 35 ticks last about 9.8 microseconds and 40,000,000 about 11.2 seconds, which is
  // more than two rounds of a 24-bit counter.
  for (const uint32_t ticks : {35u, 40'000'000u}) {
    Machine pc;
    pc.StartBoard();
    // Shifts the counter so that it reads 0xFFFFF0, 16 ticks short of its 24-bit limit. Even the
    // stall of 35 ticks then crosses a wrap.
    pc.Chipset.TimerStart = 0xFFFFF0 - hardware::In<uint32_t>(gBoardSettings.AcpiIoBase + 8);
    const double start = pc.Now();
    AcpiPmTimerStall(ticks);
    EXPECT_GE(pc.Now() - start, ticks / Hertz);
    // The fixed 50 microseconds matter for the short stall, where one percent would leave a margin
    // of just 0.1 microseconds.
    EXPECT_LT(pc.Now() - start, ticks / Hertz * 1.01 + 50e-6);
  }
}

}  // namespace
}  // namespace foyer::test
