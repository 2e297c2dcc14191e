#include <cstring>
#include <gmock/gmock.h>
#include <set>

#include "board/bootnames/NamedBoot.h"
#include "core/lib/String.h"
#include "reference/board/setup/SetupDriver.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

/// The popup writes with glyphs of 18 pixels.
bool PopupShows(std::u16string_view text) { return FindText(text, {.FontHeight = 18}).has_value(); }

constexpr uint32_t Active = 1;
constexpr uint32_t Hidden = 8;

Bytes Option(std::u16string_view description, const Bytes& path, uint32_t attributes = Active) {
  return Join({Pack(attributes, static_cast<uint16_t>(path.size())), PackText(description), path});
}

constexpr uint8_t UefiFileKind = 3;
constexpr uint8_t AtaDiskKind = 0;
constexpr uint8_t UsbKind = 1;

/// The variable of a named device, as the slot menu writes it.
Bytes NamedRecord(std::u16string_view name, const Bytes& identifier, bool isDefault, uint8_t kind = UefiFileKind) {
  NamedBootRecordHead head = {
      .Valid = 1, .Kind = kind, .Flags = isDefault ? NamedBootFlags::Default : NamedBootFlags::None};
  StrCpy(head.Name, name);
  return Join({Pack(head), identifier, Bytes(NamedBootTrailerSize)});
}

Bytes Serial(std::string_view serial) {
  Bytes bytes(NamedBootSerialSize);
  std::copy(serial.begin(), serial.end(), bytes.begin());
  return bytes;
}

NamedBootRecordHead HeadOf(const Bytes& record) {
  NamedBootRecordHead head{};
  std::memcpy(&head, record.data(), std::min(record.size(), sizeof(head)));
  return head;
}

std::u16string NameOf(const char16_t (&field)[32]) { return std::u16string(FieldText(field)); }

/// Two disks with a system each, the second one named "Games" and set as default, and the popup on.
struct TwoSystems {
  explicit TwoSystems(uint8_t seconds) {
    pc.Without("LegacyBios");
    Disk& work = pc.AddDisk();
    work.Put(u"os/a.efi", BootingLoader("work"));
    Disk& games = pc.AddDisk({.Serial = "SN0002"});
    games.Put(u"os/b.efi", BootingLoader("games"));
    workPath = work.ShortFilePath(u"\\os\\a.efi");
    pc.Nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, Option(u"work", workPath));
    pc.Nvram.Set(u"Boot0002", EFI_GLOBAL_VARIABLE, Option(u"games", games.ShortFilePath(u"\\os\\b.efi")));
    pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, Pack(uint16_t{1}, uint16_t{2}));
    pc.Nvram.Set(u"KlmOP03", BoardVariableGuid, NamedRecord(u"Games", games.ShortFilePath(u"\\os\\b.efi"), true));
    pc.StartFirmware();
    SetupVariable setup = pc.StoredSetup();
    setup.NamedBootPopup = 1;
    setup.NamedBootCountdown = 1;
    setup.NamedBootSeconds = seconds;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  }
  Machine pc;
  Bytes workPath;
};

TEST(NamedBoot, ThePopupCountsDownAndBootsTheNamedDisk) {
  TwoSystems board(3);
  board.pc.PowerOn().Wait(6);
  ASSERT_TRUE(PopupShows(u"Please select the boot drive."));
  EXPECT_TRUE(PopupShows(u"Games"));
  // The line counts down once a second.
  std::set<int> seen;
  for (int step = 0; step < 20 && !board.pc.HasBooted(); ++step) {
    for (const int seconds : {1, 2, 3}) {
      if (PopupShows(u"UEFI will continue to boot after " + std::u16string(1, u'0' + seconds) + u" seconds.")) {
        seen.insert(seconds);
      }
    }
    board.pc.Wait(0.25);
  }
  EXPECT_THAT(seen, testing::IsSupersetOf({1, 2}));
  EXPECT_TRUE(board.pc.HasBooted());
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("games"));
}

TEST(NamedBoot, AKeyStopsTheCountdownAndEscapeStillBootsTheDefault) {
  TwoSystems board(3);
  board.pc.PowerOn().Wait(6);
  board.pc.Press(Key::Right).Wait(10);
  EXPECT_FALSE(board.pc.HasBooted());
  EXPECT_TRUE(PopupShows(u"Games"));
  EXPECT_FALSE(PopupShows(u"UEFI will continue to boot after 2 seconds."));
  board.pc.Press(Key::Esc).Wait(1);
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("games"));
}

/// A slot whose name is empty is free, so a record without a name names nothing: the popup neither shows nor counts
/// it, and the default is still the one that boots.
TEST(NamedBoot, ARecordWithoutANameNamesNothing) {
  TwoSystems board(1);
  board.pc.Nvram.Set(u"KlmOP00", BoardVariableGuid, NamedRecord(u"", board.workPath, false));
  board.pc.PowerOn().Wait(6);
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("games"));

  board.pc.PowerOff().EnterSetup().Open(u"Boot").Open(u"Named Boot Devices");
  EXPECT_THAT(board.pc.Rows(), Contains(u"1. Not named"));
  EXPECT_EQ(NameOf(reference::NamedBootPage().Slots[0].DeviceName), u"");
}

/// Six disks, each with a system and a name, "Disk A" to "Disk F", and the popup on without a countdown: the popup
/// shows four of them at a time.
struct SixSystems {
  static constexpr std::u16string_view Names[] = {u"Disk A", u"Disk B", u"Disk C", u"Disk D", u"Disk E", u"Disk F"};
  SixSystems() {
    pc.Without("LegacyBios");
    Bytes order;
    for (uint16_t i = 0; i < std::size(Names); ++i) {
      Disk& disk = pc.AddDisk({.Serial = "SN010" + std::to_string(i)});
      const std::string loader = "system " + std::to_string(i);
      disk.Put(u"os/a.efi", BootingLoader(loader));
      const Bytes path = disk.ShortFilePath(u"\\os\\a.efi");
      const std::u16string number = u"000" + std::u16string(1, u'1' + i);
      pc.Nvram.Set(u"Boot" + number, EFI_GLOBAL_VARIABLE, Option(u"system", path));
      order = Join({order, Pack(static_cast<uint16_t>(i + 1))});
      pc.Nvram.Set(u"KlmOP0" + std::u16string(1, u'0' + i), BoardVariableGuid, NamedRecord(Names[i], path, false));
    }
    pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, order);
    pc.StartFirmware();
    SetupVariable setup = pc.StoredSetup();
    setup.NamedBootPopup = 1;
    setup.NamedBootCountdown = 0;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  }
  /// The names that the popup shows, in their order.
  std::vector<std::u16string_view> Shown() const {
    std::vector<std::u16string_view> shown;
    for (const std::u16string_view name : Names) {
      if (PopupShows(name)) shown.push_back(name);
    }
    return shown;
  }
  Machine pc;
};

TEST(NamedBoot, TheKeysScrollThePopupAlongItsEntriesAndEnterBootsTheOneMarked) {
  SixSystems board;
  board.pc.PowerOn().Wait(6);
  ASSERT_TRUE(PopupShows(u"Please select the boot drive."));
  EXPECT_THAT(board.Shown(), ElementsAre(u"Disk A", u"Disk B", u"Disk C", u"Disk D"));
  board.pc.Press(Key::Right, 4);
  EXPECT_THAT(board.Shown(), ElementsAre(u"Disk B", u"Disk C", u"Disk D", u"Disk E"));
  board.pc.Press(Key::End);
  EXPECT_THAT(board.Shown(), ElementsAre(u"Disk C", u"Disk D", u"Disk E", u"Disk F"));
  board.pc.Press(Key::Right).Press(Key::Home);
  EXPECT_THAT(board.Shown(), ElementsAre(u"Disk A", u"Disk B", u"Disk C", u"Disk D"));
  board.pc.Press(Key::Right, 2).Press(Key::Enter);
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("system 2"));
}

TEST(NamedBoot, ThePopupsArrowsScrollAndFlashAndAClickOnAnEntryBootsIt) {
  SixSystems board;
  board.pc.PowerOn().Wait(6);
  ASSERT_THAT(board.Shown(), ElementsAre(u"Disk A", u"Disk B", u"Disk C", u"Disk D"));
  // 1024 wide: four columns of 197 pixels from x 118, and the arrows beside them, 96 pixels high down to y 476.
  const Point down = {1024 - 118 / 2, 428};
  const Point up = {118 / 2, 428};
  board.pc.Click(down).Click(down).Click(down).MoveMouse(down);
  // A click lights the arrow faintly, and over the next ticks it brightens twice.
  board.pc.Display.Blts.clear();
  board.pc.Click(down).Wait(0.5);
  const Rect arrow = {1024 - 118 + (118 - 48) / 2, 476 - 96, 48, 96};
  EXPECT_GE(std::ranges::count_if(board.pc.Display.Blts,
                                  [&](const BltRecord& blt) {
                                    const Rect sent = {static_cast<int>(blt.X), static_cast<int>(blt.Y),
                                                       static_cast<int>(blt.Width), static_cast<int>(blt.Height)};
                                    return !sent.Intersect(arrow).Empty();
                                  }),
            3);
  EXPECT_THAT(board.Shown(), ElementsAre(u"Disk B", u"Disk C", u"Disk D", u"Disk E"));
  board.pc.Click(up).Click(up).Click(up).Click(up).Click(up);
  EXPECT_THAT(board.Shown(), ElementsAre(u"Disk A", u"Disk B", u"Disk C", u"Disk D"));
  board.pc.Click({118 + 2 * 197 + 88, 360});  // the picture of Disk C
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("system 2"));
}

/// The selection mark lies under the pictures: its ring shows around the marked device, whose card looks as any
/// other's.
TEST(NamedBoot, TheMarkedDevicesPictureLiesOverItsMark) {
  SixSystems board;
  board.pc.PowerOn().Wait(6);
  ASSERT_THAT(board.Shown(), ElementsAre(u"Disk A", u"Disk B", u"Disk C", u"Disk D"));
  const auto pixel = [&](int column, Point at) {
    return board.pc.Display.Pixel(118 + 197 * column + at.X, 250 + at.Y);
  };
  EXPECT_NE(pixel(0, {6, 110}), pixel(1, {6, 110})) << "the ring";
  for (const Point inside : {Point{30, 30}, Point{88, 110}, Point{150, 200}}) {
    EXPECT_EQ(pixel(0, inside), pixel(1, inside)) << inside.X << ", " << inside.Y;
  }
}

TEST(NamedBoot, TheBandAtTheTopAndItsRuleSpanTheScreenAtEverySize) {
  constexpr uint32_t Rule = 0x1F5360;
  constexpr uint32_t Screen = 0x1D1D1D;
  for (const Resolution size : {Resolution{1024, 768}, Resolution{1920, 1080}}) {
    SCOPED_TRACE(size);
    TwoSystems board(0);
    board.pc.Display.UseMonitor(size.Width, size.Height);
    board.pc.PowerOn().Wait(6);
    ASSERT_TRUE(PopupShows(u"Please select the boot drive."));
    const auto pixel = [&](uint32_t x, uint32_t y) { return board.pc.Display.Capture(x, y, 1, 1)[0] & 0xFFFFFF; };
    const uint32_t right = size.Width - 1;
    EXPECT_EQ(pixel(right, 0), pixel(0, 0));
    EXPECT_NE(pixel(right, 0), Screen);
    // The rule keeps 70 pixels from either side.
    EXPECT_EQ(pixel(70, 117), Rule);
    EXPECT_EQ(pixel(right - 70, 117), Rule);
    EXPECT_NE(pixel(right - 69, 117), Rule);
    EXPECT_NE(pixel(69, 117), Rule);
  }
}

TEST(NamedBoot, WithoutTheNamedBootPageTheBootOrderGoesOn) {
  TwoSystems board(3);
  board.pc.Without("NamedBoot").PowerOn().Wait(10);
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("work"));
}

/// Two disks with a system each and no legacy devices, as on the page's first visit. They are NVMe drives, whose boot
/// options keep their names as they stand: a SATA drive's would gain its port.
struct TwoDisks {
  TwoDisks() {
    pc.Without("LegacyBios");
    Disk& work = pc.AddDisk({.Bus = DiskBus::Nvme});
    work.Put(u"os/a.efi", BootingLoader("work"));
    Disk& games = pc.AddDisk({.Bus = DiskBus::Nvme, .Serial = "SN0002"});
    games.Put(u"os/b.efi", BootingLoader("games"));
    workPath = work.ShortFilePath(u"\\os\\a.efi");
    gamesPath = games.ShortFilePath(u"\\os\\b.efi");
    pc.Nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, Option(u"work", workPath));
    pc.Nvram.Set(u"Boot0002", EFI_GLOBAL_VARIABLE, Option(u"games", gamesPath));
    pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, Pack(uint16_t{1}, uint16_t{2}));
  }
  Bytes Record(uint8_t slot) const { return pc.Nvram.Get(SlotName(slot), BoardVariableGuid); }
  static std::u16string SlotName(uint8_t slot) { return u"KlmOP0" + std::u16string(1, u'0' + slot); }

  Machine pc;
  Bytes workPath;
  Bytes gamesPath;
};

TEST(NamedBoot, ThePageNamesADeviceThenSetsItAsDefaultRenamesAndDeletesIt) {
  TwoDisks board;
  board.pc.Nvram.Set(u"KlmOP01", BoardVariableGuid, NamedRecord(u"Old", board.workPath, true));
  Machine& pc = board.pc;
  pc.EnterSetup().Open(u"Boot").Open(u"Named Boot Devices");
  EXPECT_THAT(pc.Rows(), Contains(u"2. Old (work)"));

  // "work" has a name already, so "games" is the only device offered. Cancelling the name saves nothing.
  pc.Open(u"1. Not named").Pick(u"games").Press(Key::Esc);
  EXPECT_TRUE(board.Record(0).empty());
  pc.Open(u"1. Not named").Pick(u"games");
  EXPECT_TRUE(pc.Shows(u"Boot Device 1"));
  pc.Press(Key::Enter);
  const Bytes named = board.Record(0);
  ASSERT_EQ(named.size(), board.gamesPath.size() + 105);
  EXPECT_EQ(HeadOf(named).Kind, UefiFileKind);
  EXPECT_EQ(NameOf(HeadOf(named).Name), u"Boot Device 1");
  EXPECT_EQ(Bytes(named.begin() + 68, named.end() - NamedBootTrailerSize), board.gamesPath);
  EXPECT_THAT(pc.Rows(), Contains(u"1. Boot Device 1 (games)"));

  pc.Open(u"1. Boot Device 1 (games)").Pick(u"Set as default");
  EXPECT_EQ(HeadOf(board.Record(0)).Flags, NamedBootFlags::Default);
  EXPECT_EQ(HeadOf(board.Record(1)).Flags, NamedBootFlags::None);

  // A new name keeps the default flag.
  pc.Open(u"1. Boot Device 1 (games)").Pick(u"Rename").Press(Key::Backspace, 16).Type(u"Games").Press(Key::Enter);
  EXPECT_EQ(NameOf(HeadOf(board.Record(0)).Name), u"Games");
  EXPECT_EQ(HeadOf(board.Record(0)).Flags, NamedBootFlags::Default);
  EXPECT_THAT(pc.Rows(), Contains(u"1. Games (games)"));

  pc.Open(u"1. Games (games)").Pick(u"Delete");
  EXPECT_TRUE(board.Record(0).empty());
  EXPECT_THAT(pc.Rows(), Contains(u"1. Not named"));
}

/// The first thing done at the page after power-on may be renaming: the record still says the device is a file on a
/// disk, so that the popup keeps that picture for it.
TEST(NamedBoot, RenamingInAFreshBootKeepsTheKindOfAFileOnADisk) {
  TwoDisks board;
  board.pc.Nvram.Set(u"KlmOP01", BoardVariableGuid, NamedRecord(u"Old", board.workPath, false));
  board.pc.EnterSetup().Open(u"Boot").Open(u"Named Boot Devices");
  board.pc.Open(u"2. Old (work)").Pick(u"Rename").Press(Key::Backspace, 3).Type(u"New").Press(Key::Enter);
  const Bytes renamed = board.Record(1);
  EXPECT_EQ(NameOf(HeadOf(renamed).Name), u"New");
  EXPECT_EQ(HeadOf(renamed).Kind, UefiFileKind);
}

TEST(NamedBoot, WhenEveryShownDeviceHasANameAFreeSlotSaysSo) {
  TwoDisks board;
  board.pc.Nvram.Set(u"Boot0002", EFI_GLOBAL_VARIABLE, Option(u"games", board.gamesPath, Active | Hidden));
  board.pc.Nvram.Set(u"KlmOP00", BoardVariableGuid, NamedRecord(u"Work", board.workPath, false));
  board.pc.EnterSetup().Open(u"Boot").Open(u"Named Boot Devices").Open(u"2. Not named");
  EXPECT_TRUE(board.pc.Shows(u"No more boot device is supported"));
  board.pc.Answer(u"Ok");
  EXPECT_TRUE(board.Record(1).empty());
}

/// The reference board's legacy drives are found again by the serial numbers of their IDENTIFY data.
TEST(NamedBoot, ALegacyDriveIsFoundAgainByItsSerialNumberAndNamedWithIt) {
  Machine pc;
  const struct {
    std::string_view Serial;
    std::u16string_view Device;
  } cases[] = {
      {"HR2T-903355", u"Heron HD 2TB"},
      {"LK512-004117", u"Larkspur SSD 512GB"},
      {"", u""},  // every device without a serial number has this one
      {"NOT-THERE", u""},
  };
  for (uint8_t slot = 0; slot < std::size(cases); ++slot) {
    pc.Nvram.Set(TwoDisks::SlotName(slot), BoardVariableGuid,
                 NamedRecord(u"Legacy", Serial(cases[slot].Serial), false, AtaDiskKind));
  }
  pc.EnterSetup();
  for (uint8_t slot = 0; slot < std::size(cases); ++slot) {
    SCOPED_TRACE(cases[slot].Serial);
    const NamedBootSlot& shown = reference::NamedBootPage().Slots[slot];
    EXPECT_EQ(NameOf(shown.Name), cases[slot].Device.empty() ? u"" : u"Legacy");
    EXPECT_TRUE(NameOf(shown.DeviceName).contains(cases[slot].Device)) << tools::ToUtf8(NameOf(shown.DeviceName));
  }

  // Both disks have names: the drive left to offer is the DVD writer.
  pc.Open(u"Boot").Open(u"Named Boot Devices").Open(u"5. Not named").Press(Key::Enter, 2);
  const Bytes named = pc.Nvram.Get(u"KlmOP04", BoardVariableGuid);
  ASSERT_EQ(named.size(), 137);
  EXPECT_EQ(HeadOf(named).Kind, AtaDiskKind);
  EXPECT_EQ(Bytes(named.begin() + 68, named.begin() + 100), Serial("PV24-118820"));
}

/// A USB stick that the legacy BIOS boots is known by the serial number of its USB device.
TEST(NamedBoot, ALegacyUsbStickIsNamedWithItsUsbSerialNumber) {
  Machine pc;
  DiskOptions stick = UsbStick("Pocket Drive");
  stick.Serial = "PD-7781";
  pc.AddDisk(stick);
  pc.EnterSetup().Open(u"Boot").Open(u"Named Boot Devices").Open(u"1. Not named");
  pc.Pick(u"USB: Pocket Drive");
  pc.Press(Key::Enter);
  const Bytes named = pc.Nvram.Get(u"KlmOP00", BoardVariableGuid);
  ASSERT_EQ(named.size(), 137);
  EXPECT_EQ(HeadOf(named).Kind, UsbKind);
  EXPECT_EQ(Bytes(named.begin() + 68, named.begin() + 100), Serial("PD-7781"));
  EXPECT_THAT(pc.Rows(), Contains(u"1. Boot Device 1 (USB: Pocket Drive)"));
}

}  // namespace
}  // namespace foyer::test
