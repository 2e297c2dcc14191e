#include <gmock/gmock.h>

#include "core/lib/Device.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/ComponentName.h"
#include "platform/uefi/DiskIo.h"
#include "platform/uefi/DriverHealth.h"
#include "platform/uefi/FormBrowser2.h"
#include "tests/firmware/Machine.h"
#include "tests/firmware/kernel/Paths.h"

namespace foyer::test {
namespace {

DevicePathView ViewOf(const Bytes& bytes) { return *DevicePathView::From(bytes); }

Bytes BytesIn(const Result<DevicePath>& path) { return CopyPath(path->Get()); }

void Open(EFI_HANDLE handle, const EFI_GUID& protocol, EFI_HANDLE agent, EFI_HANDLE controller, uint32_t how) {
  void* interface = nullptr;
  ASSERT_EQ(gBootServices->OpenProtocol(handle, &protocol, &interface, agent, controller, how), EFI_SUCCESS);
}

TEST(DevicePaths, MalformedOnesAreRefused) {
  const Bytes end = MakePath({});
  const Bytes malformed[] = {
      {},
      {0x7F, 0xFF, 4},
      PciNodes(1, 0),
      Join({{1, 1, 0, 0}, end}),
      Join({{1, 1, 3, 0}, end}),
      Join({{0, 1, 4, 0}, end}),
      Join({{1, 1, 9, 0}, end}),
  };
  for (const Bytes& bytes : malformed)
    EXPECT_EQ(DevicePathView::From(bytes).Status(), EFI_INVALID_PARAMETER) << testing::PrintToString(bytes);
  EXPECT_EQ(ViewOf(Join({PciNodes(1, 0), {0xFF, 0xFF, 4, 0}, {9, 9}})).Bytes().size(), PciNodes(1, 0).size() + 4);
}

TEST(DevicePaths, AreJoinedAndShortenedByWholeNodes) {
  Machine pc;
  const Disk& disk = pc.AddDisk();
  pc.StartFirmware();
  const Bytes file = FileNode(u"\\a.efi");
  const Bytes whole = disk.FilePath(u"\\a.efi");

  EXPECT_EQ(BytesIn(FileDevicePathForHandle(disk.VolumeHandle(), u"\\a.efi")), whole);
  EXPECT_EQ(BytesIn(FileDevicePathForHandle(nullptr, u"\\a.efi")), MakePath({file}));
  EXPECT_EQ(BytesIn(AppendDevicePath(ViewOf(disk.DrivePath()), ViewOf(disk.ShortFilePath(u"\\a.efi")))), whole);
  EXPECT_EQ(BytesIn(AppendDevicePath({}, {})), MakePath({}));
  EXPECT_FALSE(AppendDevicePathNode({}, Bytes{1, 1, 200, 0}));

  EXPECT_EQ(BytesIn(DevicePathWithoutLastNode(ViewOf(whole))), disk.VolumePath());
  EXPECT_FALSE(DevicePathWithoutLastNode(ViewOf(MakePath({file}))));
  const Bytes twoInstances =
      MakePath({PciNodes(1, 0), file, {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, 4, 0}, PciNodes(2, 0)});
  EXPECT_EQ(BytesIn(DevicePathWithoutLastNode(ViewOf(twoInstances))), MakePath({PciNodes(1, 0)}));
}

EFI_STATUS NameInThreeLetterEnglish(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE, EFI_HANDLE child, const CHAR8* language,
                                    const CHAR16** name) {
  *name = child != nullptr ? u"Child" : u"Controller";
  return language == std::string_view("eng") ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

TEST(DeviceNames, ComeFromTheOwnDriverOrElseFromTheParents) {
  Machine pc;
  const Disk& disk = pc.AddDisk();
  pc.StartFirmware();
  const EFI_COMPONENT_NAME_PROTOCOL names{{.GetControllerName = NameInThreeLetterEnglish}};
  EFI_HANDLE driver = *InstallProtocol(names);
  EFI_HANDLE volume = disk.VolumeHandle();

  // A file system's driver holds Disk I/O, and would name the format instead of the device.
  Open(volume, EFI_DISK_IO_PROTOCOL::Guid, driver, volume, EFI_OPEN_PROTOCOL_BY_DRIVER);
  EXPECT_EQ(GetDeviceName(volume), nullptr);
  Open(disk.DriveHandle(), EFI_BLOCK_IO_PROTOCOL::Guid, driver, volume, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  EXPECT_EQ(std::u16string(GetDeviceName(volume)), u"Child");
  Open(volume, EFI_BLOCK_IO_PROTOCOL::Guid, driver, volume, EFI_OPEN_PROTOCOL_BY_DRIVER);
  EXPECT_EQ(std::u16string(GetDeviceName(volume)), u"Controller");
  EXPECT_EQ(pc.Pool.LeaksSince(0), "");
}

struct AilingDevice : EFI_DRIVER_HEALTH_PROTOCOL {
  EFI_DRIVER_HEALTH_STATUS Health = EfiDriverHealthStatusRepairRequired;

  AilingDevice() {
    GetHealthStatus = [](Self* self, EFI_HANDLE, EFI_HANDLE, EFI_DRIVER_HEALTH_STATUS* health, auto**,
                         EFI_HII_HANDLE*) {
      *health = static_cast<AilingDevice*>(self)->Health;
      return EFI_SUCCESS;
    };
    Repair = [](Self* self, EFI_HANDLE, EFI_HANDLE, EFI_DRIVER_HEALTH_REPAIR_NOTIFY) {
      static_cast<AilingDevice*>(self)->Health = EfiDriverHealthStatusHealthy;
      return EFI_SUCCESS;
    };
  }
};

TEST(DeviceRepair, NeedsAManagedDeviceAndSurvivesDriversThatHoldEachOther) {
  Machine pc;
  const Disk& disk = pc.AddDisk();
  pc.StartFirmware();
  const Bytes path = disk.FilePath();
  EFI_HANDLE volume = disk.VolumeHandle();
  AilingDevice device;
  ASSERT_TRUE(InstallProtocol(device, volume));
  const EFI_GUID marker = EFI_FORM_BROWSER2_PROTOCOL::Guid;
  EFI_HANDLE first = *InstallProtocol(marker, nullptr);
  EFI_HANDLE second = *InstallProtocol(marker, nullptr);
  Open(volume, EFI_BLOCK_IO_PROTOCOL::Guid, first, first, EFI_OPEN_PROTOCOL_BY_DRIVER);
  Open(first, marker, second, second, EFI_OPEN_PROTOCOL_BY_DRIVER);
  Open(second, marker, first, first, EFI_OPEN_PROTOCOL_BY_DRIVER);
  EXPECT_EQ(RepairBootDevice(ViewOf(path)), EFI_UNSUPPORTED);

  Open(second, marker, first, volume, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  EXPECT_EQ(RepairBootDevice(ViewOf(path)), EFI_SUCCESS);
  device.Health = EfiDriverHealthStatusFailed;
  EXPECT_EQ(RepairBootDevice(ViewOf(path)), EFI_UNSUPPORTED);
}

}  // namespace
}  // namespace foyer::test
