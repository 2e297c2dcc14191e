// The disk power switch: finding the SATA ports whose disks go away when it is switched off, and telling the
// operating system through a variable, another driver's buffer and the board's ACPI table.
#include <gmock/gmock.h>

#include "board/hdddozer/AafTable.h"
#include "board/hdddozer/HddDozer.h"
#include "board/hdddozer/SlotBus.h"
#include "browser/security/Passwords.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/protocols/SataDiskInfo.h"
#include "reference/board/chips/SataPower.h"
#include "reference/board/services/DiskPower.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using reference::AafSwitchRecordOffset;
using reference::AafTableNow;
using reference::PciExpressAddress;
using reference::SataPower;
using testing::Contains;

constexpr uint16_t SataClass = 0x0106;

/// Three disks on the first three ports of the chipset's controller; the switch feeds the second and the third.
struct DozerBoard {
  DozerBoard() {
    for (const char* model : {"Heron HD 2TB", "Kite SSD 256G", "Wren 1TB"}) pc.AddDisk({.Model = model});
    Bytes config(0x100, 0);
    const Bytes ids = Pack(uint16_t{0x8086}, uint16_t{0x2922});
    std::copy(ids.begin(), ids.end(), config.begin());
    config[0x0A] = SataClass & 0xFF;
    config[0x0B] = SataClass >> 8;
    pc.Chipset.Provide(AddressSpace::Memory, PciExpressAddress(0, 0x1F, 2, 0), config);
  }

  Bytes StoredData() const { return pc.Nvram.Get(HddDozerDataName, BoardVariableGuid); }
  Bytes SwitchRecord() const {
    const ByteSpan record = AafTableNow().subspan(AafSwitchRecordOffset, sizeof(AafTableRecord));
    return {record.begin(), record.end()};
  }

  void OpenPage() { pc.EnterSetup().Open(u"Tools").Open(u"HDD Dozer"); }
  /// The pass looks for keys while it waits for the disks, and is done after two switches.
  void Detect() { pc.Open(u"Detect Switched Ports").Wait(PassSeconds); }

  static constexpr double PassSeconds = 2 * HddDozerSwitchSeconds + 1;

  Machine pc;
};

HddDozerPortRecord Port(uint8_t bus, uint8_t device, uint8_t function, uint8_t port, std::string_view name,
                        std::string_view model) {
  HddDozerPortRecord record = {
      .Bus = bus, .Device = device, .Function = function, .Port = port, .ClassCode = SataClass};
  std::copy(name.begin(), name.end(), record.PortName);
  std::copy(model.begin(), model.end(), record.Model);
  return record;
}

const HddDozerData Switched = {
    {Port(0, 0x1F, 2, 1, "SATA3_1", "Kite SSD 256G"), Port(0, 0x1F, 2, 2, "SATA3_2", "Wren 1TB")}};

/// The switch's record as the driver writes it: the fields that it fills, and the zeros of the board's table around
/// them.
Bytes SwitchRecord(uint8_t state, const HddDozerData& ports) {
  AafTableRecord record = {.Type = 20, .Length = 229, .State = state, .StateCount = 2, .Ports = ports};
  std::memcpy(record.SwitchName, "SATA_PWR_1", 10);
  std::memcpy(record.HighState, "SIO GPIO10=High", 15);
  std::memcpy(record.LowState, "SIO GPIO10=Low", 14);
  return Pack(record);
}

uint8_t Sum(ByteSpan bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
  return sum;
}

TEST(HddDozer, TheToolsPageFindsTheSwitchedPortsTwiceInARowAndLeavesThePowerOn) {
  DozerBoard board;
  board.OpenPage();
  EXPECT_THAT(board.pc.Rows(), Contains(u"1. None found"));

  for (unsigned pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    board.Detect();
    EXPECT_EQ(board.pc.PageTitle(), u"HDD Dozer");
    EXPECT_EQ(board.pc.FocusedRow(), u"Detect Switched Ports");
    EXPECT_THAT(board.pc.Rows(), Contains(u"1. SATA3_1: Kite SSD 256G"));
    EXPECT_THAT(board.pc.Rows(), Contains(u"2. SATA3_2: Wren 1TB"));
    EXPECT_EQ(board.StoredData(), Pack(Switched));
    EXPECT_EQ(reference::HddDozerBufferNow().Valid, 1);
    EXPECT_EQ(SataPower().SwitchedOff, pass);
    EXPECT_EQ(SataPower().Level & 1, 1) << "the power is back on";
    EXPECT_EQ(SataPower().Direction & 1, 0) << "and driven";
  }
  board.pc.Press(Key::Esc);
  EXPECT_EQ(board.pc.PageTitle(), u"Tools");
  EXPECT_THAT(board.pc.Rows(), Contains(u"HDD Dozer"));
}

TEST(HddDozer, TheAcpiRecordNamesTheSwitchAndCarriesThePortsOnlyOnceTheSettingIsSaved) {
  DozerBoard board;
  board.OpenPage();
  board.Detect();
  EXPECT_EQ(board.SwitchRecord(), SwitchRecord(0, {}));
  EXPECT_EQ(Sum(AafTableNow()), 0) << "the table's checksum is set";
  EXPECT_EQ(reference::AafTableReplacements(), 1u);

  board.pc.Choose(u"Publish Switched Ports", u"Enabled").Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(board.pc.WasReset());
  EXPECT_EQ(board.pc.Nvram.Get(HddDozerSetupDataName, BoardVariableGuid), (Bytes{1, 0}));

  board.pc.PowerOn();
  board.OpenPage();
  board.Detect();
  EXPECT_EQ(board.SwitchRecord(), SwitchRecord(1, Switched));
  EXPECT_EQ(Sum(AafTableNow()), 0);
}

TEST(HddDozer, ARequestedPassRunsOnceAtTheNextStartAndNoneRunsWithout) {
  DozerBoard board;
  board.pc.PowerOn();
  for (const BusWrite& write : board.pc.Chipset.Writes) EXPECT_NE(write.Address, 0x2Eu) << "no pass without a request";
  EXPECT_FALSE(board.pc.Nvram.Has(HddDozerDataName, BoardVariableGuid));

  board.pc.Nvram.Set(HddDozerInitName, BoardVariableGuid, {1});
  board.pc.PowerOn().Wait(DozerBoard::PassSeconds);
  EXPECT_FALSE(board.pc.Nvram.Has(HddDozerInitName, BoardVariableGuid));
  EXPECT_EQ(board.StoredData(), Pack(Switched));
  EXPECT_EQ(SataPower().SwitchedOff, 1u);
  EXPECT_GE(board.pc.Now(), 2.0 * HddDozerSwitchSeconds);
}

TEST(HddDozer, APortSwitchedOffAsksForARestartWhoseStartRunsThePassWithEveryPortInService) {
  DozerBoard board;
  board.pc.EnterSetup().Open(u"Advanced").Open(u"Storage Configuration").Choose(u"SATA3_3", u"Disabled");
  board.pc.Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(board.pc.WasReset());
  board.pc.PowerOn();
  EXPECT_EQ(SataPower().PortsDisabled, 0x08);

  board.OpenPage();
  board.Detect();
  EXPECT_TRUE(board.pc.Shows(u"UEFI is going to reboot system to detect the HDD configuration."));
  board.pc.Press(Key::Enter);
  ASSERT_TRUE(board.pc.WasReset());
  EXPECT_EQ(SataPower().SwitchedOff, 0u);
  EXPECT_EQ(board.pc.Nvram.Get(HddDozerInitName, BoardVariableGuid), (Bytes{1}));

  board.pc.PowerOn().Wait(DozerBoard::PassSeconds);
  EXPECT_FALSE(board.pc.Nvram.Has(HddDozerInitName, BoardVariableGuid));
  EXPECT_EQ(board.StoredData(), Pack(Switched));
  board.OpenPage();
  EXPECT_THAT(board.pc.Rows(), Contains(u"1. SATA3_1: Kite SSD 256G")) << "the page shows what the pass found";
  board.pc.PowerOn();
  EXPECT_EQ(SataPower().PortsDisabled, 0x08) << "out of service again";
}

/// Every chip gone: whatever is read is all ones, and nothing that is written stays.
class NoChips final : public reference::Chip {
 public:
  bool Read(AddressSpace, uint64_t, size_t, uint32_t& value) override {
    value = 0xFFFFFFFF;
    return true;
  }
  bool Write(AddressSpace, uint64_t, size_t, uint32_t) override { return true; }
};

TEST(HddDozer, WithoutChipsThePassEndsAndFindsNothing) {
  DozerBoard board;
  NoChips none;
  board.pc.BeforeEntry([&] { ASSERT_EQ(reference::AttachChip(none), EFI_SUCCESS); });
  board.OpenPage();
  board.Detect();
  EXPECT_EQ(board.pc.PageTitle(), u"HDD Dozer");
  EXPECT_THAT(board.pc.Rows(), Contains(u"1. None found"));
  EXPECT_THAT(board.pc.Rows(), Contains(u"2. None found"));
  EXPECT_EQ(board.StoredData(), Bytes(sizeof(HddDozerData), 0));
}

TEST(HddDozer, AFailedWriteIsReportedAndAMissingTableIsSkipped) {
  DozerBoard board;
  board.pc.Without("AcpiSupport").StartDriver();
  board.pc.Nvram.RefusedWrites[HddDozerDataName] = EFI_WRITE_PROTECTED;
  EFI_STATUS status = EFI_NOT_STARTED;
  board.pc.Run([&] { status = HddDozerDetectDisks(0); }).Wait(DozerBoard::PassSeconds);
  EXPECT_EQ(status, EFI_WRITE_PROTECTED);
  EXPECT_EQ(Pack(reference::HddDozerBufferNow()), Join({{1}, Pack(Switched)})) << "the buffer still has the ports";

  board.pc.Nvram.RefusedWrites.clear();
  board.pc.Run([&] { status = HddDozerDetectDisks(0); }).Wait(DozerBoard::PassSeconds);
  EXPECT_EQ(status, EFI_SUCCESS) << "no table, nothing to publish";
  EXPECT_EQ(board.StoredData(), Pack(Switched));
}

/// A collector that sees one disk in IDE mode on the chipset's second controller, while the switch feeds it.
struct IdeDisk {
  static EFI_STATUS Collect(uint32_t* count, SataDiskData*** list) {
    const bool powered = (SataPower().Level & 1) != 0;
    *count = powered ? 1 : 0;
    *list = static_cast<SataDiskData**>(AllocateZeroPool(sizeof(SataDiskData*)));
    if (powered) (*list)[0] = static_cast<SataDiskData*>(AllocateZeroPool(8));
    return EFI_SUCCESS;
  }
  static EFI_STATUS Find(uint32_t count, SataDiskData** list, uint8_t bus, uint8_t device, uint8_t function,
                         uint8_t port, uint8_t drive, SataDiskData** disk) {
    if (count == 0 || bus != 0 || device != 0x1F || function != 5 || port != SataUnusedSelector || drive != 0) {
      return EFI_NOT_FOUND;
    }
    *disk = list[0];
    return EFI_SUCCESS;
  }
  static EFI_STATUS Model(SataDiskData*, CHAR8** text) {
    constexpr char Name[] = "An IDE disk whose model is longer than its field";
    *text = static_cast<CHAR8*>(AllocateZeroPool(sizeof(Name)));
    std::memcpy(*text, Name, sizeof(Name));
    return EFI_SUCCESS;
  }
};
constinit SataDiskInfoProtocol gIdeCollector = {
    .Collect = IdeDisk::Collect, .FindDisk = IdeDisk::Find, .GetModel = IdeDisk::Model};

TEST(HddDozer, ADiskFoundInIdeModeIsRecordedByItsAhciPortAndItsTextsAreCut) {
  DozerBoard board;
  board.pc.Without("SataDiskInfo").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(gIdeCollector)); });
  board.pc.StartDriver();
  // The board's slot table is read once and kept for the boot.
  board.pc.Run([] { static_cast<void>(FindSlotBusNumber(1)); });
  const Census before = board.pc.TakeCensus();
  board.pc.Run([] { EXPECT_EQ(HddDozerDetectDisks(0), EFI_SUCCESS); }).Wait(DozerBoard::PassSeconds);
  EXPECT_EQ(board.pc.TakeCensus(), before) << "every list and model text is freed";
  const HddDozerData ide = {{Port(0, 0x1F, 2, 4, "SATA3_4", "An IDE disk whose model is longer than i")}};
  EXPECT_EQ(board.StoredData(), Pack(ide));
}

struct PasswordCase {
  const char* Story;
  std::u16string_view Stored;  ///< Empty: no password variable.
  std::u16string_view Typed;   ///< Empty: the prompt is cancelled.
  EFI_STATUS Answer;
  bool ShowsInvalid;
};

TEST(HddDozer, ThePasswordIsCheckedAgainstItsEncodedVariable) {
  constexpr PasswordCase Cases[] = {
      {"no variable, no prompt", {}, u"anything", EFI_UNSUPPORTED, false},
      {"the right one, in any case", u"sesame", u"SeSaMe", EFI_SUCCESS, false},
      {"a wrong one", u"sesame", u"sesam", EFI_SECURITY_VIOLATION, true},
      {"cancelled", u"sesame", {}, EFI_SECURITY_VIOLATION, false},
  };
  for (const PasswordCase& test : Cases) {
    SCOPED_TRACE(test.Story);
    Machine pc;
    pc.PowerOn().EnterSetup();
    if (!test.Stored.empty()) {
      pc.Run([&] {
        const auto encoded = EncodePassword(test.Stored, sizeof(PasswordField));
        ASSERT_TRUE(encoded);
        ASSERT_EQ(WriteVariable(HddDozerPasswordName, BoardVariableGuid, PersistentBoot, *encoded), EFI_SUCCESS);
      });
    }
    EFI_STATUS status = EFI_NOT_STARTED;
    pc.Run([&] { status = HddDozerCheckPassword(HddDozerPasswordName); });
    if (!test.Stored.empty()) {
      EXPECT_TRUE(pc.Shows(u"Enter Password"));
      if (test.Typed.empty()) {
        pc.Press(Key::Esc);
      } else {
        pc.Type(test.Typed).Press(Key::Enter);
      }
    }
    EXPECT_EQ(pc.Shows(u"Invalid Password"), test.ShowsInvalid);
    if (test.ShowsInvalid) pc.Press(Key::Enter);
    EXPECT_EQ(status, test.Answer);
    if (!test.Typed.empty()) EXPECT_FALSE(pc.Pool.Holds(ContentBytes(test.Typed))) << "the typed text is wiped";
  }
}

TEST(HddDozer, ThePagesOwnRowSetsThePasswordThatOpensItAndClearsIt) {
  DozerBoard board;
  board.OpenPage();
  board.pc.Open(u"HDD Dozer Password").Type(u"sesame").Press(Key::Enter).Type(u"sesame").Press(Key::Enter);
  const Bytes stored = board.pc.Nvram.Get(HddDozerPasswordName, BoardVariableGuid);
  EXPECT_EQ(stored.size(), sizeof(PasswordField));
  EXPECT_FALSE(std::ranges::search(stored, ContentBytes(std::u16string_view(u"sesame"))).size()) << "not in the clear";
  board.pc.Press(Key::Esc);

  board.pc.Open(u"HDD Dozer").Type(u"wrong").Press(Key::Enter);
  EXPECT_TRUE(board.pc.Shows(u"Invalid Password"));
  board.pc.Press(Key::Enter);
  EXPECT_EQ(board.pc.PageTitle(), u"Tools");
  board.pc.Open(u"HDD Dozer");
  EXPECT_TRUE(board.pc.Shows(u"Enter Password"));
  board.pc.Type(u"SESAME").Press(Key::Enter);
  ASSERT_EQ(board.pc.PageTitle(), u"HDD Dozer");

  board.pc.Open(u"HDD Dozer Password").Press(Key::Enter).Press(Key::Enter);
  EXPECT_FALSE(board.pc.Nvram.Has(HddDozerPasswordName, BoardVariableGuid));
  board.pc.Press(Key::Esc).Open(u"HDD Dozer");
  EXPECT_EQ(board.pc.PageTitle(), u"HDD Dozer") << "open to all again";
}

struct WalkCase {
  const char* Story;
  Bytes Records;
  /// Added to the header's length beyond the records.
  int32_t LengthChange;
  std::optional<size_t> Found;
};

Bytes Table(const Bytes& records, int32_t lengthChange = 0) {
  EFI_ACPI_DESCRIPTION_HEADER header = {.Signature = AafTableSignature};
  header.Length = static_cast<uint32_t>(static_cast<int64_t>(sizeof(header) + records.size()) + lengthChange);
  return Join({Pack(header), records});
}

Bytes Record(uint8_t type, uint32_t length) {
  Bytes record = type < 16 ? Bytes{type, static_cast<uint8_t>(length)} : Join({{type}, Pack(length)});
  record.resize(std::max<size_t>(record.size(), length), 0);
  return record;
}

TEST(AafTableWalk, FindsTheSwitchOnlyWhereItsRecordFits) {
  const Bytes other = Record(1, 6);
  const Bytes longOther = Record(17, 12);
  const Bytes aSwitch = Record(20, 229);
  const WalkCase Cases[] = {
      {"behind short and long records", Join({other, longOther, aSwitch}), 0, 36 + 6 + 12},
      {"none there", Join({other, longOther}), 0, std::nullopt},
      {"a record of length 0 ahead of it", Join({Bytes{3, 0, 0, 0}, aSwitch}), 0, std::nullopt},
      {"a long record whose length does not cover itself", Join({Record(18, 3), aSwitch}), 0, std::nullopt},
      {"a switch record too short for its fields", Record(20, 40), 0, std::nullopt},
      {"a switch record cut by the table's end", Join({other, Bytes(aSwitch.begin(), aSwitch.begin() + 100)}), 0,
       std::nullopt},
      {"a table that claims more than there is", Join({other, Bytes(aSwitch.begin(), aSwitch.begin() + 100)}), 4096,
       std::nullopt},
      {"a record that jumps past the end", Join({{17}, Pack(uint32_t{0xFFFFFFF0}), aSwitch}), 0, std::nullopt},
  };
  for (const WalkCase& test : Cases) {
    SCOPED_TRACE(test.Story);
    const Bytes table = Table(test.Records, test.LengthChange);
    const auto found = FindAafSwitchRecord(table);
    EXPECT_EQ(found ? std::optional<size_t>(*found) : std::nullopt, test.Found);
  }
}

TEST(AafTableWalk, FillingKeepsWhatTheFieldsHeldBeyondTheTexts) {
  Bytes record(sizeof(AafTableRecord), 0xEE);
  HddDozerBuffer shared = {.Valid = 1, .Data = Switched};
  FillHddDozerAcpiRecord(record, &shared, false);
  const auto filled = Unpack<AafTableRecord>(record);
  EXPECT_EQ(filled.Type, 20);
  EXPECT_EQ(uint32_t{filled.Length}, 229u) << "whatever length the table held";
  EXPECT_EQ(filled.State, 0);
  EXPECT_EQ(std::string_view(filled.SwitchName, 16), std::string_view("SATA_PWR_1\xEE\xEE\xEE\xEE\xEE\xEE", 16));
  EXPECT_EQ(filled.StateCount, 2);
  EXPECT_EQ(filled.Ports.Ports[0].Bus, 0xEE) << "unpublished ports are left alone";
  FillHddDozerAcpiRecord(record, &shared, true);
  EXPECT_EQ(Unpack<AafTableRecord>(record).State, 1);
  EXPECT_EQ(Pack(Unpack<AafTableRecord>(record).Ports), Pack(Switched));
}

}  // namespace
}  // namespace foyer::test
