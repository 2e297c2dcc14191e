/*
 * Powers a test machine on with disks whose loaders boot or return, and checks what the firmware
 * does around the start of a loader: asking remote management and the board, handing memory ranges
 * to the ACPI update service, and calling the board's hooks. The firmware's own protocols are
 * taken out and replaced by small recorders before entry. These are plain functions without a
 * context, so they write to globals, which outlive a test and have to be reset before the next.
 * Each test arranges its disks and variables, powers on, waits for the boot and then reads the
 * globals.
 */
#include <cstring>
#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/protocols/AcpiUpdate.h"
#include "platform/protocols/BoardHook.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/BoardStatus.h"
#include "platform/uefi/AcpiTable.h"
#include "tests/board/RemoteConsole.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constinit BoardStatusRecord gBoardStatus = {};
constinit int gStatusQueries = 0;
// The protocol holds a plain function pointer, so the lambda can capture nothing and both the
// record and the counter are globals. The caller gets a pointer to gBoardStatus itself, not a
// copy.
constinit BoardStatusProtocol gBoardStatusService = {{}, [](BoardStatusProtocol*, BoardStatusRecord** record) {
                                                       ++gStatusQueries;
                                                       *record = &gBoardStatus;
                                                       return EFI_SUCCESS;
                                                     }};

// The first four members set the case up; the last two are the counts expected of it.
struct RemoteCase {
  bool BootManagerRequested, SessionActive;
  uint8_t BoardRequest;
  bool BoardStatus;
  int BootsPrepared, StatusQueries;
};

// The board is asked only when remote management has no reason of its own, hence no queries in the
// first two cases. Of the board's answers, 0x16 leads to a preparation and 0x15 does not. Without
// the protocol there is nobody to ask, and the boot goes ahead unprepared.
TEST(RemoteBoot, RemoteManagementActsBeforeBootWhenItOrTheBoardAsks) {
  for (const RemoteCase& test : {
           RemoteCase{true, false, 0, true, 1, 0},
           RemoteCase{false, true, 0x16, true, 1, 0},
           RemoteCase{false, false, 0x16, true, 1, 1},
           RemoteCase{false, false, 0x15, true, 0, 1},
           RemoteCase{false, false, 0x16, false, 0, 0},
       }) {
    Machine pc;
    UseRemoteConsole(pc, {.SessionActive = test.SessionActive, .BootManagerRequested = test.BootManagerRequested});
    gBoardStatus = {.Request = test.BoardRequest};
    // Removes the machine's own service, so that the test's is the only one to be found, or none
    // is.
    pc.Without("BoardStatus");
    if (test.BoardStatus) pc.BeforeEntry([] { ASSERT_TRUE(InstallProtocol(gBoardStatusService)); });
    // The board's status is also read at power-on; only the boot's own questions are counted.
    pc.AfterEntry([] { gStatusQueries = 0; });
    pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
    pc.PowerOn().Wait(10);
    EXPECT_TRUE(pc.HasBooted());
    EXPECT_EQ(gRemote.BootsPrepared, test.BootsPrepared) << int{test.BoardRequest};
    EXPECT_EQ(gStatusQueries, test.StatusQueries) << int{test.BoardRequest};
  }
}

/// What the ACPI update service was handed.
struct AcpiRange {
  uint64_t Address;
  UINTN Kind, Length, Reserved;
  bool operator==(const AcpiRange&) const = default;
};
std::ostream& operator<<(std::ostream& out, const AcpiRange& range) {
  // The base set on a stream stays set, so it goes back to decimal after the address.
  return out << std::hex << range.Address << std::dec << " " << range.Kind << " " << range.Length;
}

// Created on first use and shared by all tests, which is why the fixture empties it.
std::vector<AcpiRange>& AcpiRanges() {
  static std::vector<AcpiRange> ranges;
  return ranges;
}
constinit int gBeforeBoot = 0;
constinit int gAfterBoot = 0;

constexpr AcpiUpdateProtocol AcpiRecorder = {.Update = [](uint64_t address, UINTN kind, UINTN length, UINTN reserved) {
  AcpiRanges().push_back({address, kind, length, reserved});
  return EFI_SUCCESS;
}};
// Each hook counts its call and then, after the comma, yields EFI_SUCCESS. The first runs before a
// boot and the second after a loader has come back.
constexpr BoardHookProtocol BoardHookCounter = {[] { return ++gBeforeBoot, EFI_SUCCESS; },
                                                [] { return ++gAfterBoot, EFI_SUCCESS; }};

/// A board whose ACPI update service and boot hooks are the test's, with a disk whose loader boots or returns.
class BootTimeBoard : public testing::Test {
 protected:
  BootTimeBoard() {
    AcpiRanges().clear();
    gBeforeBoot = gAfterBoot = 0;
    pc.Without("AcpiUpdate").Without("BoardHook").BeforeEntry([] {
      ASSERT_TRUE(InstallProtocol(AcpiRecorder));
      ASSERT_TRUE(InstallProtocol(BoardHookCounter));
    });
  }

  // Gives 0 when no table is installed under the GUID, which the ACPI 1.0 test relies on.
  uint64_t ConfigurationTable(const EFI_GUID& guid) {
    uint64_t address = 0;
    pc.Run([&] { address = reinterpret_cast<uint64_t>(GetSystemConfigurationTable(guid)); });
    return address;
  }
  uint64_t IdentityBlock() {
    uint64_t address = 0;
    // The block starts right behind the protocol's record, and + 1 steps over exactly one record.
    // Call this only while the protocol is installed.
    pc.Run([&] { address = reinterpret_cast<uint64_t>(LocateProtocol<BoardIdentityRecord>()) + 1; });
    return address;
  }

  Machine pc;
};

TEST_F(BootTimeBoard, EachUefiBootHandsTheRsdpAndTheBoardIdentityOver) {
  pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
  pc.PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  const uint64_t rsdp = ConfigurationTable(EFI_ACPI_20_TABLE_GUID);
  const uint64_t identity = IdentityBlock();
  // The order counts: first the RSDP with its 36 bytes, then the 64 bytes of the identity block.
  EXPECT_THAT(AcpiRanges(), ElementsAre(AcpiRange{rsdp, 16, 36, 0}, AcpiRange{identity, 16, 64, 0}));
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(identity), "$FYRBRD$", 8), 0);
  EXPECT_EQ(gBeforeBoot, 1);
  // The loader boots and does not return, so the second hook has no occasion to run.
  EXPECT_EQ(gAfterBoot, 0);
}

TEST_F(BootTimeBoard, AnOptionThatReturnsIsReportedToTheBoardAndTheNextIsPreparedAgain) {
  pc.AddDisk(UsbStick("First")).Put(DefaultLoaderPath, ReturningLoader("first", EFI_LOAD_ERROR));
  pc.AddDisk(UsbStick("Second")).Put(DefaultLoaderPath, BootingLoader("second"));
  pc.PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  // Both options are prepared but only the first returns, so the counts are 2 and 1. Each
  // preparation hands over two ranges, which makes four.
  EXPECT_EQ(gBeforeBoot, 2);
  EXPECT_EQ(gAfterBoot, 1);
  EXPECT_EQ(AcpiRanges().size(), 4u);
}

TEST_F(BootTimeBoard, AnExitFlagKeepsTheRsdpBack) {
  pc.Nvram.Set(AcpiExitFlagName, AcpiUpdateProtocol::Guid, {1});
  pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
  pc.PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  // The flag holds back the RSDP alone; the identity block is still handed over.
  EXPECT_THAT(AcpiRanges(), ElementsAre(AcpiRange{IdentityBlock(), 16, 64, 0}));
}

TEST_F(BootTimeBoard, AnAcpi10RsdpIsHandedOverWithTheLengthOfA20One) {
  // Installing a null table removes the entry for that GUID, so only the ACPI 1.0 pointer is left
  // to be found.
  pc.AfterEntry([] { gBootServices->InstallConfigurationTable(&EFI_ACPI_20_TABLE_GUID, nullptr); });
  pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
  pc.PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  ASSERT_EQ(ConfigurationTable(EFI_ACPI_20_TABLE_GUID), 0u);
  EXPECT_EQ(AcpiRanges().at(0), (AcpiRange{ConfigurationTable(ACPI_10_TABLE_GUID), 16, 36, 0}));
}

TEST_F(BootTimeBoard, WithoutAnAcpiTableOrAnIdentityOnlyThatRangeIsLeftOut) {
  pc.AfterEntry([] {
    gBootServices->InstallConfigurationTable(&EFI_ACPI_20_TABLE_GUID, nullptr);
    gBootServices->InstallConfigurationTable(&ACPI_10_TABLE_GUID, nullptr);
  });
  pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
  pc.PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  EXPECT_THAT(AcpiRanges(), ElementsAre(AcpiRange{IdentityBlock(), 16, 64, 0}));

  // The first boot's range must go before the second is judged. gBeforeBoot is left alone, so the
  // 2 expected below is one call from each boot.
  AcpiRanges().clear();
  pc.Without("BoardIdentity").PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  EXPECT_THAT(AcpiRanges(), IsEmpty());
  EXPECT_EQ(gBeforeBoot, 2) << "the board's own step still runs";
}

}  // namespace
}  // namespace foyer::test
