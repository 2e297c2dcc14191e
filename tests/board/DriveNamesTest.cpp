// The drive beside the names of boot options that an operating system left pointing at one of its partitions.
#include <gmock/gmock.h>

#include "board/bootnames/DriveNames.h"
#include "core/boot/BootMenu.h"
#include "core/lib/Device.h"
#include "core/lib/Services.h"
#include "tests/firmware/Machine.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/support/DriveDriver.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

constexpr uint32_t Active = 1;

// Builds a UEFI load option: 32-bit attributes, the path's length in 16 bits, the description,
// then the path. The cast matters because Pack lays out the type it is given, and a size_t would
// shift everything behind it.
Bytes Option(std::u16string_view description, const Bytes& path) {
  return Join({Pack(Active, static_cast<uint16_t>(path.size())), PackText(description), path});
}

TEST(DriveNames, TheBootTabAndTheBootMenuNameThePortAndModelAndTheStoredOptionStays) {
  Machine pc;
  pc.Without("LegacyBios");
  Disk& spare = pc.AddDisk();
  spare.Put(DefaultLoaderPath, BootingLoader("spare"));
  pc.AddDisk();
  // The third disk added sits on port 2, which is where SATA3_2 in the expected names comes from.
  Disk& system = pc.AddDisk();
  system.Put(u"os/boot.efi", BootingLoader("os"));
  // The trailing spaces pad the model and must not show up in the names below.
  DriveDriver model(u"Vendor SSD 480G   ");
  pc.BeforeEntry([&] { model.Manage(system); });
  const Bytes stored = Option(u"Work System", system.ShortFilePath(u"\\os\\boot.efi"));
  pc.Nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, stored);
  pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, Pack(uint16_t{1}));

  pc.EnterSetup().Open(u"Boot");
  // The row has room for only the start of the name; the list that Enter opens shows it in full.
  EXPECT_TRUE(pc.ShowsValue(u"Boot Option #1", u"Work System (SAT..."));
  pc.Focus(u"Boot Option #1").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Work System (SATA3_2: Vendor SSD 480G)"));
  pc.Press(Key::Esc);
  // The board's own option for the spare disk names the whole volume, and keeps its name.
  EXPECT_TRUE(pc.ShowsValue(u"Boot Option #2", u"UEFI: Disk"));
  // The drive is added to the name for display only, so the variable must still match byte for
  // byte.
  EXPECT_EQ(pc.Nvram.Get(u"Boot0001"), stored);

  pc.PowerOn().Press(Key::F11);
  std::vector<std::u16string> rows;
  for (const BootNowEntry& entry : gBootNowEntries) rows.emplace_back(entry.Name.View());
  EXPECT_THAT(rows, ElementsAre(u"Work System (SATA3_2: Vendor SSD 480G)", u"UEFI: Disk"));
  pc.Press(Key::Enter);
  EXPECT_THAT(pc.Images.LaunchedNames(), ElementsAre("os"));
}

TEST(DriveNames, ComeFromThePortAndTheDriveAndAreBounded) {
  Machine pc;
  Disk& first = pc.AddDisk();
  pc.AddDisk();
  Disk& sata = pc.AddDisk();
  Disk& nvme = pc.AddDisk({.Bus = DiskBus::Nvme});
  Disk& stick = pc.AddDisk(UsbStick());
  Disk& unformatted = pc.AddDisk({.Layout = Partitioning::Unformatted});
  Disk& gone = pc.AddDisk();
  pc.StartFirmware();
  // Unplugged only after the firmware has started; its path then leads to no name at all, whereas
  // the unformatted disk still gets a text.
  gone.Unplug();

  const std::u16string longModel(300, u'M');
  DriveDriver sataName(u"Vendor SSD   "), nvmeName(u"Fast NVMe"), longName(longModel), blank(u"   ");
  sataName.Manage(sata);
  nvmeName.Manage(nvme);
  blank.Manage(stick);
  const std::u16string longDescription(120, u'd');

  struct Case {
    const Disk& Drive;
    std::u16string_view Name;
    std::optional<std::u16string> Expected;
  };
  // A SATA drive shows its port even without a model, NVMe shows the model alone, and a stick with
  // a blank model adds nothing. Names stop at 99 characters, so a description of 120 loses its end
  // and leaves no room for the drive.
  const Case cases[] = {
      {sata, u"OS", u"OS (SATA3_2: Vendor SSD)"},
      {first, u"OS", u"OS (SATA3_0: )"},
      {nvme, u"OS", u"OS (Fast NVMe)"},
      {stick, u"OS", u"OS"},
      {unformatted, u"OS", u"OS (Drive not present)"},
      {gone, u"OS", std::nullopt},
      {stick, longDescription, longDescription.substr(0, 99)},
      {sata, longDescription, longDescription.substr(0, 99)},
  };
  for (const Case& c : cases) {
    const Bytes path = c.Drive.ShortFilePath();
    const auto named = BuildBootOptionDriveName(*DevicePathView::From(path), c.Name);
    // Must end the test on a mismatch, as the next line dereferences Expected whenever there is a
    // name.
    ASSERT_EQ(static_cast<bool>(named), c.Expected.has_value()) << testing::PrintToString(c.Name);
    if (named) EXPECT_EQ(named->View(), *c.Expected);
  }

  // The node gives its own length as 8 and ends after the partition number, while a full hard
  // drive node has 42 bytes. The signature must not be looked for beyond that end.
  const Bytes truncatedPartition =
      MakePath({{HARDDRIVE_DEVICE_PATH::NodeType, HARDDRIVE_DEVICE_PATH::NodeSubType, 8, 0, 1, 0, 0, 0}});
  EXPECT_FALSE(BuildBootOptionDriveName(*DevicePathView::From(truncatedPartition), u"OS"));

  // A driver's name is read no further than a boot option's name can hold.
  longName.Manage(first);
  // This disk gets its model only now, because the table above needs it without one.
  const auto named = BuildBootOptionDriveName(*DevicePathView::From(first.ShortFilePath()), u"OS");
  // "OS (SATA3_0: " takes 13 of the 99 characters, which leaves 86 for the model and none for the
  // closing bracket.
  EXPECT_EQ(named->View(), u"OS (SATA3_0: " + longModel.substr(0, 99 - 13));
}

TEST(DriveNames, APartitionLeadsToItsDriveAndAnythingElseToItself) {
  Machine pc;
  Disk& disk = pc.AddDisk();
  Disk& whole = pc.AddDisk({.Layout = Partitioning::None});
  pc.StartFirmware();
  EXPECT_EQ(GetWholeDiskHandle(disk.VolumeHandle()), disk.DriveHandle());
  EXPECT_EQ(GetWholeDiskHandle(disk.DriveHandle()), disk.DriveHandle());
  EXPECT_EQ(GetWholeDiskHandle(whole.VolumeHandle()), whole.DriveHandle());
  // This handle carries a device path but no block device, so there is no drive to look for.
  EFI_HANDLE bare = *InstallProtocol(EFI_DEVICE_PATH_PROTOCOL::Guid, nullptr);
  EXPECT_EQ(GetWholeDiskHandle(bare), bare);

  // Another driver's block device that tells nothing of its media is no partition, and no one reads through it.
  static EFI_BLOCK_IO_PROTOCOL blind = {};
  // Zeroed, the protocol has a null Media pointer, which has to be checked before the partition
  // flag is read through it.
  EFI_HANDLE odd = *InstallProtocol(blind);
  EXPECT_EQ(GetWholeDiskHandle(odd), odd);
  EXPECT_FALSE(IsPartitionDevice(odd));
  // The odd handle is still installed here, so a search through the block devices has to get past
  // it. Only the description is compared, as the drive's part is tested above.
  EXPECT_EQ(BuildBootOptionDriveName(*DevicePathView::From(disk.ShortFilePath()), u"OS")->View().substr(0, 2), u"OS");
}

}  // namespace
}  // namespace foyer::test
