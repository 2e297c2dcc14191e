// Boot options as an operating system leaves them, the order in which they are tried, and what a launch shows.
#include <gmock/gmock.h>
#include <sstream>

#include "browser/data/Caches.h"
#include "browser/setup/SetupRun.h"
#include "core/boot/Bbs.h"
#include "core/boot/BootMenu.h"
#include "core/boot/Launch.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/boot/TextBootMenu.h"
#include "core/lib/Services.h"
#include "platform/protocols/BootFlow.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/SimpleFileSystem.h"
#include "tests/firmware/Machine.h"
#include "tests/firmware/kernel/Paths.h"

namespace foyer::test {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t Active = 1;
constexpr uint32_t Hidden = 8;
constexpr uint16_t Off = 0xFF00;

Bytes Words(const std::vector<uint16_t>& words) { return {ContentBytes(words).begin(), ContentBytes(words).end()}; }

Bytes Option(uint32_t attributes, std::u16string_view description, const Bytes& paths, const Bytes& optional = {}) {
  return Join({Pack(attributes, static_cast<uint16_t>(paths.size())), PackText(description), paths, optional});
}

Bytes LegacyPath(uint16_t type) {
  const BBS_BBS_DEVICE_PATH node = {NodeHeader<BBS_BBS_DEVICE_PATH>(sizeof("")), type, 0};
  return Join({Pack(node), Bytes{0, 0x7F, 0xFF, 4, 0}});
}

Bytes LegacyGroups(const std::vector<std::pair<uint32_t, std::vector<uint16_t>>>& groups) {
  Bytes bytes;
  for (const auto& [type, entries] : groups) {
    bytes = Join({bytes, Pack(LegacyGroupHeader::For(type, entries.size())), Words(entries)});
  }
  return bytes;
}

void SetBoot(Machine& pc, std::u16string_view name, const Bytes& value) {
  pc.Nvram.Set(name, EFI_GLOBAL_VARIABLE, value);
}

std::vector<uint16_t> StoredOrder(const Machine& pc, std::u16string_view name = u"BootOrder") {
  const Bytes bytes = pc.Nvram.Get(name, EFI_GLOBAL_VARIABLE);
  std::vector<uint16_t> order(bytes.size() / 2);
  std::memcpy(order.data(), bytes.data(), order.size() * 2);
  return order;
}

/// The launch codes, as "P" for ready to boot and the error's last digit otherwise.
std::string LaunchCodes(const Machine& pc) {
  std::string codes;
  for (const ReportedCode& code : pc.StatusCodes.Reported) {
    if ((code.Value & ~0xFu) != 0x03051000) continue;
    codes += code.Value == 0x03051001 ? "P" : std::to_string(code.Value & 0xF);
  }
  return codes;
}

/// A disk with a loader for each name, none of which boots, and an option for each in `Boot0001` onwards.
Disk& LoaderDisk(Machine& pc, const std::vector<std::pair<std::string, uint32_t>>& loaders) {
  Disk& disk = pc.AddDisk();
  uint16_t number = 1;
  for (const auto& [name, attributes] : loaders) {
    const std::u16string file(name.begin(), name.end());
    disk.Put(u"os/" + file + u".efi", ReturningLoader(name, EFI_LOAD_ERROR));
    const std::u16string variable = u"Boot000" + std::u16string(1, u'0' + number++);
    SetBoot(pc, variable, Option(attributes, file, disk.FilePath(u"\\os\\" + file + u".efi")));
  }
  return disk;
}

TEST(Booting, TheWalkTriesActiveOptionsUntilTheFirstInactiveOneAndBootNextOnce) {
  Machine pc;
  pc.Without("LegacyBios");
  LoaderDisk(pc, {{"a", Active}, {"b", Active | Hidden}, {"c", 0}, {"d", Active}});
  SetBoot(pc, u"BootOrder", Words({3, 1}));
  SetBoot(pc, u"BootNext", Words({4}));

  pc.PowerOn().Wait(10);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("d", "a", "d"));
  EXPECT_THAT(StoredOrder(pc), ElementsAre(1, 4, 3, 2));
  EXPECT_FALSE(pc.Nvram.Has(u"BootNext"));

  // One of the wrong size is no choice, and is left for whoever wrote it.
  SetBoot(pc, u"BootNext", {4, 0, 0});
  pc.PowerOn().Wait(10);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("a", "d"));
  EXPECT_EQ(pc.Nvram.Get(u"BootNext"), (Bytes{4, 0, 0}));
}

TEST(BootOptions, OnlyWellFormedOptionsAreLoadedAndEachNumberOnce) {
  Machine pc;
  pc.Without("LegacyBios").StartDriver();
  const Bytes path = pc.AddDisk().FilePath();
  SetBoot(pc, u"BOOT000A", Option(Active, u"upper case", path));
  SetBoot(pc, u"Boot00G1", Option(Active, u"not a number", path));
  SetBoot(pc, u"boot0003", Option(Active, u"odd spelling", path));
  SetBoot(pc, u"Boot0003", Option(Active, u"usual spelling", path));
  SetBoot(pc, u"Boot0004", {1, 0, 0});
  SetBoot(pc, u"Boot0005", Option(Active, u"paths beyond the end", Bytes(path.begin(), path.end() - 2)));
  SetBoot(pc, u"Boot0006", Join({Pack(Active, uint16_t{4}), Bytes{'a', 0, 'b', 0}}));
  SetBoot(pc, u"Boot0007", Option(Active, u"no end node", Bytes(path.begin(), path.end() - 4)));
  SetBoot(pc, u"BootFFFF", Option(Active, u"last number", path));
  SetBoot(pc, u"BootOrder", {0xFF, 0xFF, 3});
  SetBoot(pc, u"Driver0001", Option(Active, u"driver", path));
  SetBoot(pc, u"DriverOrder", Words({2}));

  ASSERT_EQ(LoadBootOptions(), EFI_SUCCESS);
  std::vector<std::pair<uint16_t, std::u16string>> loaded;
  for (const BootOption& option : gBootOptions) loaded.emplace_back(option.Number, option.Description.View());
  EXPECT_THAT(loaded,
              testing::UnorderedElementsAre(testing::Pair(0xA, u"upper case"), testing::Pair(3, u"usual spelling"),
                                            testing::Pair(0xFFFF, u"last number")));
  EXPECT_EQ(gDisabledOrderMarker, 0xFFFE);
  // What the odd byte of the stored order meant is anyone's guess: it goes.
  EXPECT_EQ(StoredOrder(pc).front(), 0xFFFF);
  EXPECT_EQ(StoredOrder(pc).size(), 3u);
  EXPECT_THAT(StoredOrder(pc, u"DriverOrder"), ElementsAre(1));
}

TEST(BootOptions, ALoadThatFailsPartWayLeavesTheStoredOrderAlone) {
  Machine pc;
  pc.Without("LegacyBios").StartDriver();
  const Bytes path = pc.AddDisk().FilePath();
  for (const char16_t* name : {u"Boot0001", u"Boot0002", u"Boot0003"}) SetBoot(pc, name, Option(Active, name, path));
  for (size_t nth = 1;; ++nth) {
    SetBoot(pc, u"BootOrder", Words({3, 2, 1, 9}));
    pc.Pool.Failure.At(nth);
    LoadBootOptions();
    EXPECT_THAT(StoredOrder(pc), AnyOf(ElementsAre(3, 2, 1, 9), ElementsAre(3, 2, 1))) << "allocation " << nth;
    if (!pc.Pool.Failure.Struck()) break;
  }
}

TEST(Launching, ImagesStartWithTheirOptionsAfterTheSignalsAndFailuresAreReported) {
  Machine pc;
  pc.Without("LegacyBios");
  Disk& disk = pc.AddDisk();
  disk.Put(u"os/a.efi", ReturningLoader("a", EFI_ABORTED));
  Disk& stick = pc.AddDisk(UsbStick());
  stick.Put(u"efi/boot/bootx64.efi", BootingLoader("installer"));
  SetBoot(pc, u"Boot0001", Option(Active, u"short path", disk.ShortFilePath(u"\\os\\a.efi"), {'x', 'y', 'z'}));
  SetBoot(pc, u"Boot0002", Option(Active, u"missing file", disk.FilePath(u"\\os\\gone.efi")));
  SetBoot(pc, u"Boot0003", Option(Active, u"removable", stick.VolumePath()));
  SetBoot(pc, u"BootOrder", Words({2, 1, 3}));

  std::vector<std::tuple<Bytes, size_t, size_t>> seen;
  pc.Images.OnLaunch = [&](const Launch&) {
    seen.emplace_back(pc.Nvram.Get(u"BootCurrent"), pc.TimesSignalled(EFI_EVENT_GROUP_READY_TO_BOOT),
                      pc.TimesSignalled(BeforeBootEventGuid));
  };
  pc.PowerOn().Wait(10);

  ASSERT_TRUE(pc.HasBooted());
  ASSERT_EQ(pc.Images.Launches.size(), 2u);
  EXPECT_EQ(pc.Images.Launches[0].Name, "a");
  EXPECT_EQ(pc.Images.Launches[0].LoadOptions, (Bytes{'x', 'y', 'z'}));
  EXPECT_TRUE(pc.Images.Launches[0].BootPolicy);
  EXPECT_EQ(pc.Images.Launches[1].Name, "installer");
  EXPECT_THAT(seen, ElementsAre(std::tuple(Words({1}), 2, 1), std::tuple(Words({3}), 3, 2)));
  EXPECT_EQ(LaunchCodes(pc), "P2P3P");
}

TEST(Launching, UsbShortFormsFindTheStickByItsSerialNumberOrItsClass) {
  Machine pc;
  pc.Without("LegacyBios");
  DiskOptions first = UsbStick("First");
  first.Serial = "F-100";
  DiskOptions second = UsbStick("Second");
  second.Serial = "S-200";
  second.Layout = Partitioning::None;
  pc.AddDisk(first).Put(DefaultLoaderPath, BootingLoader("first"));
  pc.AddDisk(second).Put(DefaultLoaderPath, ReturningLoader("second", EFI_LOAD_ERROR));
  const auto serialNumber = [](uint16_t product, std::u16string_view serial) {
    return MakePath({PathNode(USB_WWID_DEVICE_PATH{.VendorId = 0x1209, .ProductId = product},
                              Bytes(reinterpret_cast<const uint8_t*>(serial.data()),
                                    reinterpret_cast<const uint8_t*>(serial.data() + serial.size())))});
  };
  const auto usbClass = [](uint16_t vendor, uint8_t deviceClass, uint8_t protocol) {
    return MakePath({PathNode(USB_CLASS_DEVICE_PATH{.VendorId = vendor,
                                                    .ProductId = 0xFFFF,
                                                    .DeviceClass = deviceClass,
                                                    .DeviceSubClass = 0xFF,
                                                    .DeviceProtocol = protocol})});
  };
  SetBoot(pc, u"Boot0001", Option(Active, u"second by serial", serialNumber(0x5742, u"S-200")));
  SetBoot(pc, u"Boot0002", Option(Active, u"unknown serial", serialNumber(0x5742, u"S-201")));
  SetBoot(pc, u"Boot0003", Option(Active, u"other product", serialNumber(0x5743, u"S-200")));
  // Mass storage names its class in its interface; a keyboard's class matches no stick.
  SetBoot(pc, u"Boot0004", Option(Active, u"any stick", usbClass(0xFFFF, 8, 0x50)));
  SetBoot(pc, u"Boot0005", Option(Active, u"a keyboard", usbClass(0xFFFF, 3, 0xFF)));
  SetBoot(pc, u"Boot0006", Option(Active, u"another vendor's stick", usbClass(0x0781, 8, 0xFF)));
  SetBoot(pc, u"BootOrder", Words({1, 2, 3, 5, 6, 4}));
  pc.PowerOn().Wait(10);

  EXPECT_TRUE(pc.HasBooted());
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("second", "first"));
  EXPECT_EQ(LaunchCodes(pc), "P3P2P2P2P2P");
}

TEST(Launching, AStickWhoseRootFolderLeadsBackIntoItselfIsPassedOverUnopened) {
  Machine pc;
  pc.Without("LegacyBios");
  Disk& stick = pc.AddDisk(UsbStick());
  // The firmware's FAT driver would never come back from loading the stick's loader.
  stick.LoopRootFolder().Put(DefaultLoaderPath, BootingLoader("installer"));
  Disk& disk = pc.AddDisk();
  disk.Put(u"os/a.efi", BootingLoader("a"));
  SetBoot(pc, u"Boot0001", Option(Active, u"stick", stick.FilePath()));
  SetBoot(pc, u"Boot0002", Option(Active, u"disk", disk.FilePath(u"\\os\\a.efi")));
  SetBoot(pc, u"BootOrder", Words({1, 2}));

  pc.PowerOn().Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("a"));
  EXPECT_EQ(LaunchCodes(pc), "P2P") << "the stick fails to load";
}

TEST(Launching, AVolumeOnABlockDeviceThatTellsNothingOfItsMediaStillBootsItsDefaultFile) {
  Machine pc;
  pc.Without("LegacyBios");
  Disk& stick = pc.AddDisk(UsbStick());
  stick.Put(DefaultLoaderPath, BootingLoader("installer"));
  // Another driver's volume, which shares the stick's files, on a block device without a media record.
  const Bytes path = MakePath({PathNode(VENDOR_DEVICE_PATH{.Guid = {0x5EED, 1, 2, {3}}})});
  static EFI_BLOCK_IO_PROTOCOL blind = {};
  pc.BeforeEntry([&] {
    const auto* files = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(stick.VolumeHandle());
    ASSERT_NE(files, nullptr);
    const EFI_HANDLE volume = *InstallProtocol(*files);
    ASSERT_TRUE(InstallProtocol(blind, volume));
    ASSERT_TRUE(InstallProtocol(EFI_DEVICE_PATH_PROTOCOL::Guid, path.data(), volume));
  });
  SetBoot(pc, u"Boot0001", Option(Active, u"other volume", path));
  SetBoot(pc, u"BootOrder", Words({1}));

  pc.PowerOn().Wait(10);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("installer"));
}

TEST(BootMenu, HiddenOptionsHaveNoRowAndAFailedChoiceLeavesNoBootCurrent) {
  Machine pc;
  pc.Without("LegacyBios");
  LoaderDisk(pc, {{"a", Active | Hidden}, {"b", Active}, {"c", Active}});
  pc.PowerOn().Press(Key::F11);

  std::vector<std::pair<std::u16string, uint16_t>> rows;
  for (const BootNowEntry& entry : gBootNowEntries) rows.emplace_back(entry.Name.View(), entry.Index);
  EXPECT_THAT(rows, ElementsAre(testing::Pair(u"b", 1), testing::Pair(u"c", 2)));

  pc.Press(Key::Enter);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("b"));
  EXPECT_FALSE(pc.Nvram.Has(u"BootCurrent"));
  EXPECT_EQ(LaunchBootMenuEntry(CountBootNowEntries(), LegacyGroups::Expanded), EFI_OUT_OF_RESOURCES);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("b"));
}

class TextMenu : public testing::Test {
 protected:
  TextMenu() { pc.StartDriver(); }

  void Show(const std::vector<std::u16string>& names) {
    gBootNowEntries.Reset();
    for (size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(gBootNowEntries.Append({String::Copy(names[i]).ValueOr(), static_cast<uint16_t>(i + 3)}), EFI_SUCCESS);
    }
    gBootMenuSelection = NoBootMenuSelection;
    pc.Keyboard.Queue(Key::Down);
    pc.Run(ShowTextBootMenu);
  }
  std::string Row(size_t row) const { return pc.Text.Row(row); }
  char16_t At(size_t column, size_t row) const { return pc.Text.At(column, row).Character; }

  Machine pc;
};

TEST_F(TextMenu, ALongListScrollsAndShowsWhereMoreEntriesAre) {
  std::vector<std::u16string> names;
  for (int i = 0; i < 12; ++i) names.push_back(u"Entry " + std::u16string(1, u'A' + i));
  names[1] = std::u16string(40, u'x');
  Show(names);

  EXPECT_THAT(Row(8), testing::HasSubstr("BBS MENU"));
  EXPECT_THAT(Row(11), testing::HasSubstr(std::string(25, 'x') + "..."));
  EXPECT_THAT(Row(11), testing::Not(testing::HasSubstr(std::string(26, 'x'))));
  EXPECT_EQ(pc.Text.At(20, 10).Attribute, 0x0F) << "typed-ahead keys do not move the selection";
  EXPECT_EQ(At(50, 17), u'▼');
  EXPECT_EQ(At(17, 9), u'├');
  EXPECT_EQ(At(51, 18), u'┘');

  pc.Press(Key::Down, 8);
  EXPECT_THAT(Row(10), testing::HasSubstr("xxx"));
  EXPECT_EQ(At(50, 10), u'▲');
  EXPECT_EQ(pc.Text.At(20, 17).Attribute, 0x0F);
  pc.Press(Key::Up, 3);
  EXPECT_EQ(At(50, 17), u' ') << "the mark went with the row it was on";
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.HasReturned());
  EXPECT_EQ(gBootMenuSelection, 5 + 3);
}

TEST_F(TextMenu, AShortListHasNoMarksAndEscChoosesTheFirstRow) {
  Show({u"one", u"two", u"three"});
  EXPECT_EQ(At(51, 13), u'┘');
  EXPECT_EQ(At(17, 14), u' ');
  EXPECT_EQ(At(50, 12), u' ');
  pc.Press(Key::Down).Press(Key::Esc);
  ASSERT_TRUE(pc.HasReturned());
  EXPECT_EQ(gBootMenuSelection, 3);

  Show({});
  EXPECT_TRUE(pc.HasReturned());
  EXPECT_EQ(gBootMenuSelection, NoBootMenuSelection);
}

/// The reference board's legacy BIOS: two hard disks, a DVD drive and a network card, at BBS indices 0 to 3.
class Legacy : public testing::Test {
 protected:
  /// The lines in which the legacy BIOS says what it would try.
  std::vector<std::string> LegacyBoots() const {
    std::vector<std::string> lines;
    std::istringstream log(pc.StatusCodes.Log);
    for (std::string line; std::getline(log, line);) {
      if (line.starts_with("legacy boot:")) lines.push_back(line.substr(13));
    }
    return lines;
  }

  Bytes DevicePathOf(uint16_t index) {
    pc.StartDriver();
    const auto bbs = GetBbsInfo();
    const ByteSpan path = DevicePathView::OfHandle(bbs->Devices[index].DeviceHandle)->Bytes();
    return {path.begin(), path.end()};
  }

  Machine pc;
};

TEST_F(Legacy, TheBootedGroupGoesFirstAndOnlyDevicesTheUserDisabledStayOff) {
  pc.PowerOn().Wait(10);
  EXPECT_THAT(LegacyBoots(), ElementsAre("[P0: Larkspur SSD 512GB] [P1: Heron HD 2TB] [P2: Plover DVD-RW] "
                                         "[Onboard LAN Boot Agent]",
                                         "[P2: Plover DVD-RW] [Onboard LAN Boot Agent]", "[Onboard LAN Boot Agent]"));
  const std::vector<uint16_t> order = StoredOrder(pc);

  pc.Nvram.Set(u"DisabledDevs", BootManagerVariableGuid, DevicePathOf(2));
  // An operating system's guess: a disk that is no longer there, and marks on devices the user never turned off.
  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid,
               LegacyGroups({{2, {0x40, 1 | Off}}, {3, {2 | Off}}, {6, {3 | Off}}}));
  pc.PowerOn().Wait(10);
  EXPECT_THAT(LegacyBoots(), ElementsAre("[P1: Heron HD 2TB] [Onboard LAN Boot Agent]", "[Onboard LAN Boot Agent]"));
  EXPECT_EQ(pc.Nvram.Get(u"LegacyDevOrder", LegacyDevOrderGuid), LegacyGroups({{2, {1}}, {3, {2 | Off}}, {6, {3}}}));
  EXPECT_EQ(StoredOrder(pc), order);
}

TEST_F(Legacy, AMalformedGroupChangesNothingAndBootsNothingOfIt) {
  pc.PowerOn().Wait(10);
  const std::vector<uint16_t> order = StoredOrder(pc);
  // As long as the board's own order, so that the board keeps it.
  Bytes broken = LegacyGroups({{2, {0, 1}}, {3, {2}}, {6, {3}}});
  broken[4] = 0;
  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, broken);
  pc.PowerOn().Wait(10);
  EXPECT_THAT(LegacyBoots(), IsEmpty());
  EXPECT_EQ(pc.Nvram.Get(u"LegacyDevOrder", LegacyDevOrderGuid), broken);
  EXPECT_EQ(StoredOrder(pc), order);

  // Nor can setup's boot override launch it, and it leaves no `BootCurrent` behind.
  const auto legacy = std::ranges::find_if(gBootOptions, &BootOption::IsLegacy);
  ASSERT_NE(legacy, gBootOptions.end());
  EFI_STATUS status = EFI_NOT_STARTED;
  pc.Run([&] { status = LaunchBootMenuEntry(legacy - gBootOptions.begin(), LegacyGroups::Whole); });
  EXPECT_EQ(status, EFI_UNSUPPORTED);
  EXPECT_FALSE(pc.Nvram.Has(u"BootCurrent"));
}

TEST_F(Legacy, EditingAGroupSwapsDisablesAndEnablesDevicesInsideIt) {
  constexpr uint16_t M = 0xFFFF;
  const Bytes turnedOff = Join({DevicePathOf(1), DevicePathOf(2)});
  const auto open = [&](const std::vector<uint16_t>& stored) {
    pc.Nvram.Set(u"DisabledDevs", BootManagerVariableGuid, turnedOff);
    pc.StartDriver();
    SetBoot(pc, u"Boot0001", Option(Active, u"Disks", LegacyPath(2)));
    SetBoot(pc, u"BootOrder", Words({1}));
    pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, LegacyGroups({{2, stored}}));
    ASSERT_EQ(LoadBootOptions(), EFI_SUCCESS);
    ASSERT_EQ(PrepareSetupData(), EFI_SUCCESS);
    ASSERT_EQ(gDisabledOrderMarker, M);
  };
  const auto edit = [&](size_t position, uint16_t device) -> Bytes {
    const auto result = UpdateLegacyDevOrderGroup(6 + 2 * position, device);
    return result ? Bytes(result->Span().begin() + 6, result->Span().end()) : Bytes();
  };
  const auto step = [](size_t position, StepDirection direction) {
    const auto device = GetAdjacentLegacyDevice(6 + 2 * position, direction);
    return device ? *device : uint16_t{0xEEEE};
  };

  open({0, 1, 2});
  EXPECT_EQ(UpdateLegacyDevOrderGroup(6, 2).Status(), EFI_NOT_FOUND) << "no group is chosen";
  ChooseBbsOption(*FindBootOption(1));
  EXPECT_EQ(edit(0, 2), Words({2, 1, 0}));
  EXPECT_EQ(edit(1, M), Words({0, 2, M}));
  EXPECT_EQ(UpdateLegacyDevOrderGroup(6 + 2 * 3, 2).Status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(UpdateLegacyDevOrderGroup(4, 2).Status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(step(0, StepDirection::Next), 1);
  EXPECT_EQ(step(1, StepDirection::Previous), 0);
  EXPECT_EQ(step(2, StepDirection::Next), 2);
  EXPECT_EQ(step(3, StepDirection::Next), 0xEEEE);

  open({0, 1 | Off, 2 | Off});
  ChooseBbsOption(*FindBootOption(1));
  EXPECT_EQ(edit(2, 1), Words({0, 1, M}));
  EXPECT_EQ(step(0, StepDirection::Next), 0) << "the last enabled device stays";
  EXPECT_EQ(step(1, StepDirection::Next), M);
}

TEST_F(Legacy, ADeviceDisabledOnTheBootPageIsStoredOffAndNamedByItsPath) {
  pc.PowerOn().EnterSetup().Open(u"Boot").Open(u"Hard Drive BBS Priorities");
  pc.Choose(u"Boot Option #2", u"Disabled").Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.Nvram.Get(u"LegacyDevOrder", LegacyDevOrderGuid), LegacyGroups({{2, {0, 1 | Off}}, {3, {2}}, {6, {3}}}));
  EXPECT_EQ(pc.Nvram.Get(u"DisabledDevs", BootManagerVariableGuid), DevicePathOf(1));
  pc.PowerOn().Wait(10);
  EXPECT_THAT(LegacyBoots(), Contains("[P0: Larkspur SSD 512GB] [P2: Plover DVD-RW] [Onboard LAN Boot Agent]"));
}

/// A disk whose option ROM gives no description is named by where it is attached, and by its type.
TEST(LegacyNames, ADiskWithoutADescriptionIsNamedByItsPlaceAndType) {
  constexpr EFI_GUID Vendor = "0C6B2D41-7E3A-4F58-9B1D-2A64E8F3C570"_guid;
  const std::pair<Bytes, std::u16string_view> cases[] = {
      {Pack(SCSI_DEVICE_PATH{NodeHeader<SCSI_DEVICE_PATH>(), 1, 0}), u"SCSI 1 LUN 0 HDD"},
      {Pack(FIBRECHANNEL_DEVICE_PATH{NodeHeader<FIBRECHANNEL_DEVICE_PATH>(), 0, 0x5000C500, 2}),
       u"Fibre Channel 1342227712 LUN 2 HDD"},
      {Pack(F1394_DEVICE_PATH{NodeHeader<F1394_DEVICE_PATH>(), 0, 0x0800460301}), u"1394 Device HDD"},
      {Pack(I2O_DEVICE_PATH{NodeHeader<I2O_DEVICE_PATH>(), 0x2A}), u"I20 (Tid: 2a) HDD"},
      {Pack(MESSAGING_VENDOR_DEVICE_PATH{NodeHeader<MESSAGING_VENDOR_DEVICE_PATH>(), Vendor}),
       u"Vendor Specific Device HDD"},
      // Nothing tells where it is attached.
      {Bytes(), u"HDD"},
  };
  for (const auto& [node, name] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    Machine pc;
    pc.BeforeEntry([&node] {
      const PCI_DEVICE_PATH card = {NodeHeader<PCI_DEVICE_PATH>(), 0, 0x1C};
      const DevicePath path = *DevicePath::FromNodes(BytesOf(card), node.empty() ? ByteSpan() : ByteSpan(node));
      // The device keeps its path for as long as the machine runs.
      void* kept = nullptr;
      ASSERT_EQ(gBootServices->AllocatePool(EfiBootServicesData, path.View().Bytes().size(), &kept), EFI_SUCCESS);
      std::ranges::copy(path.View().Bytes(), static_cast<uint8_t*>(kept));
      BBS_TABLE& disk = GetBbsInfo()->Devices[1];
      disk.DeviceHandle = *InstallProtocol(*static_cast<EFI_DEVICE_PATH_PROTOCOL*>(kept));
      disk.DescStringSegment = disk.DescStringOffset = 0;
    });
    pc.PowerOn().EnterSetup().Open(u"Boot").Open(u"Hard Drive BBS Priorities");
    // The row may cut a long name short; its list of choices shows it whole.
    pc.Open(u"Boot Option #2");
    EXPECT_TRUE(pc.Shows(name));
  }
}

TEST_F(Legacy, AGroupWhoseFirstDeviceIsOffIsLabelledSo) {
  pc.Nvram.Set(u"DisabledDevs", BootManagerVariableGuid, DevicePathOf(0));
  pc.StartDriver();
  SetBoot(pc, u"Boot0001", Option(Active, u"Disks", LegacyPath(2)));
  SetBoot(pc, u"BootOrder", Words({1}));
  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, LegacyGroups({{2, {0 | Off, 1}}}));
  ASSERT_EQ(LoadBootOptions(), EFI_SUCCESS);
  EXPECT_TRUE(GetBootOptionName(*FindBootOption(1)).ends_with(u"Heron HD 2TB")) << "enabled devices come first";

  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, LegacyGroups({{2, {0 | Off}}}));
  ASSERT_EQ(LoadBootOptions(), EFI_SUCCESS);
  EXPECT_EQ(GetBootOptionName(*FindBootOption(1)), u"Disabled in BBS Order");
  EXPECT_EQ(CountBootNowEntries(), 1u);
}

}  // namespace
}  // namespace foyer::test
