// The drivers whose findings the board overview shows: the SATA disk collector, the USB driver's device table and
// the processor driver's description.
#include <algorithm>

#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/protocols/CpuInfo.h"
#include "platform/protocols/SataDiskInfo.h"
#include "platform/protocols/UsbDriverData.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "reference/board/services/BoardServices.h"

namespace foyer::reference {
namespace {

/// The on-board AHCI controller at 0:31.2, which the emulator also has.
constexpr uint8_t AhciDevice = 0x1F;
constexpr uint8_t AhciFunction = 2;
/// A port without a port multiplier.
constexpr uint8_t DirectDrive = 0xF0;
constexpr size_t MaximumDisks = 6;

struct [[gnu::packed]] SataDisk {
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  uint8_t Port;
  uint8_t Drive;
  uint8_t Reserved[7];
  AtaIdentifyData Identify;
  uint32_t SizeUnknown;
};
static_assert(offsetof(SataDisk, SizeUnknown) == offsetof(SataDiskRecordHead, SizeUnknown));

constinit SataDisk gDisks[MaximumDisks] = {};

uint16_t IdentifyWord(const AtaIdentifyData& identify, size_t word) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&identify);
  return static_cast<uint16_t>(bytes[2 * word] | bytes[2 * word + 1] << 8);
}

uint64_t Sectors(const AtaIdentifyData& identify) {
  if ((IdentifyWord(identify, 83) & (1u << 10)) != 0) {
    uint64_t sectors = 0;
    for (size_t w = 103; w >= 100; --w) sectors = sectors << 16 | IdentifyWord(identify, w);
    return sectors;
  }
  return uint32_t{IdentifyWord(identify, 61)} << 16 | IdentifyWord(identify, 60);
}

EFI_STATUS CollectSataDisks(SataDiskInfoProtocol* self, void** list) {
  if (self == nullptr || list == nullptr) return EFI_INVALID_PARAMETER;
  uint32_t count = 0;
  for (const EFI_HANDLE handle : LocateHandles(EFI_DISK_INFO_PROTOCOL::Guid).ValueOr()) {
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
    if (info == nullptr || count == MaximumDisks) continue;
    const bool ahci = info->Interface == EFI_DISK_INFO_AHCI_INTERFACE_GUID;
    if (!ahci && info->Interface != EFI_DISK_INFO_IDE_INTERFACE_GUID) continue;
    uint32_t channel = 0, drive = 0;
    if (Failed(info->WhichIde(info, &channel, &drive))) continue;
    SataDisk& disk = gDisks[count];
    uint32_t size = sizeof(disk.Identify);
    if (Failed(info->Identify(info, &disk.Identify, &size))) continue;
    // An IDE channel has two drives; the emulator's controller gives each port a channel of its own.
    disk = {.Bus = 0,
            .Device = AhciDevice,
            .Function = AhciFunction,
            .Port = static_cast<uint8_t>(ahci ? channel : channel * 2 + drive),
            .Drive = DirectDrive,
            .Identify = disk.Identify,
            .SizeUnknown = Sectors(disk.Identify) == 0 ? 1u : 0u};
    ++count;
  }
  self->Count = count;
  *list = gDisks;
  return EFI_SUCCESS;
}

EFI_STATUS FindDisk(uint32_t count, uint64_t list, uint8_t bus, uint8_t device, uint8_t function, uint8_t port,
                    uint8_t drive, const void** found) {
  if (found == nullptr) return EFI_INVALID_PARAMETER;
  const auto* disks = reinterpret_cast<const SataDisk*>(list);
  for (uint32_t n = 0; disks != nullptr && n < std::min<uint32_t>(count, MaximumDisks); ++n) {
    const SataDisk& disk = disks[n];
    if (disk.Bus == bus && disk.Device == device && disk.Function == function && disk.Port == port &&
        disk.Drive == drive) {
      *found = &disk;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS GiveText(std::string_view text, char** out) {
  if (out == nullptr) return EFI_INVALID_PARAMETER;
  auto made = AsciiString::Copy(text);
  if (!made) return made.Status();
  *out = made->Release();
  return EFI_SUCCESS;
}

template <size_t Length>
EFI_STATUS GiveAtaText(const AtaText<Length>& field, char** out) {
  char text[Length] = {};
  size_t length = 0;
  for (size_t i = 0; i < Length; ++i) text[i] = field[i];
  for (size_t i = 0; i < Length; ++i) {
    if (text[i] != ' ') length = i + 1;
  }
  size_t start = 0;
  while (start < length && text[start] == ' ') ++start;
  return GiveText({text + start, length - start}, out);
}

const SataDisk& DiskOf(const void* disk) { return *static_cast<const SataDisk*>(disk); }

EFI_STATUS Model(const void* disk, char** text) { return GiveAtaText(DiskOf(disk).Identify.Model, text); }
EFI_STATUS Serial(const void* disk, char** text) { return GiveAtaText(DiskOf(disk).Identify.SerialNumber, text); }

EFI_STATUS Size(const void* disk, char** text) {
  const uint64_t megabytes = Sectors(DiskOf(disk).Identify) * 512 / 1000000;
  const auto made = megabytes >= 1000 ? Format("%ldGB", megabytes / 1000) : Format("%ldMB", megabytes);
  return made ? GiveText(*made, text) : made.Status();
}

EFI_STATUS Udma(const void* disk, char** text) {
  const uint16_t modes = IdentifyWord(DiskOf(disk).Identify, 88) & 0x7F;
  int best = -1;
  for (int mode = 0; mode < 7; ++mode) {
    if ((modes >> mode & 1) != 0) best = mode;
  }
  const auto made = best < 0 ? Format("None") : Format("%d", best);
  return made ? GiveText(*made, text) : made.Status();
}

EFI_STATUS Speed(const void* disk, char** text) {
  const uint16_t sata = IdentifyWord(DiskOf(disk).Identify, 76);
  const char* speed = (sata & 0x08) != 0 ? "6.0Gb/s" : (sata & 0x04) != 0 ? "3.0Gb/s" : "1.5Gb/s";
  return GiveText(speed, text);
}

EFI_STATUS Smart(const void* disk, char** text) {
  const bool supported = (IdentifyWord(DiskOf(disk).Identify, 82) & 1) != 0;
  const bool enabled = (IdentifyWord(DiskOf(disk).Identify, 85) & 1) != 0;
  return GiveText(!supported ? "Not Supported" : enabled ? "Enabled" : "Disabled", text);
}

constinit SataDiskInfoProtocol gSataDiskInfo = {.Collect = CollectSataDisks,
                                                .FindDisk = FindDisk,
                                                .Model = Model,
                                                .SerialNumber = Serial,
                                                .Size = Size,
                                                .UdmaMode = Udma,
                                                .MaximumSpeed = Speed,
                                                .SmartState = Smart};

// The USB driver's table. This board's USB driver reports the emulator's pointing tablet on the rear USB2 port of the
// xHCI controller at 0:20.0.
constexpr uint16_t XhciLocation = 0x14 << 3;
constexpr uint8_t XhciIndex = 1;
constexpr uint8_t RearUsb2Port = 14;

constinit UsbHostControllerRecord gXhci = {.Index = XhciIndex, .PciLocation = XhciLocation};
constinit UsbHostControllerRecord* gControllers[] = {&gXhci};
constinit UsbDriverTable gUsbTable = {};
constinit UsbDriverDataProtocol gUsbDriverData = {};

void AddUsbDevice(size_t entry, uint16_t vendor, uint8_t kind, uint8_t type, uint8_t port, std::string_view name) {
  UsbDeviceEntry& device = gUsbTable.Devices[entry];
  device.Flags = UsbDeviceEntry::InUse;
  device.Kind = kind;
  device.VendorId = vendor;
  device.Address = static_cast<uint8_t>(entry);
  device.HostController = XhciIndex;
  device.ParentAddress = -1;
  device.ParentPort = port;
  device.DeviceType = type;
  name.copy(device.ProductName, sizeof(device.ProductName) - 1);
}

// The processor driver's description.
constexpr CpuCacheEntry Caches[] = {{1, 1, {}, 32, {}}, {1, 2, {}, 256, {}}, {1, 3, {}, 15360, {}}, {}};
constinit CpuInfoRecord gProcessor = {
    .Name = "Reference Board Processor @ 3.50GHz", .FrequencyMhz = 3500, .Caches = Caches};

EFI_STATUS GetProcessorInfo(CpuInfoProtocol*, UINTN processor, CpuInfoRecord** record) {
  if (record == nullptr || processor != 0) return EFI_INVALID_PARAMETER;
  *record = &gProcessor;
  return EFI_SUCCESS;
}

constinit CpuInfoProtocol gCpuInfo = {GetProcessorInfo};

}  // namespace

EFI_STATUS StartSataDiskInfo() { return InstallProtocol(gSataDiskInfo).Status(); }

UsbDriverTable& UsbDevices() { return gUsbTable; }

EFI_STATUS StartUsbDriverData() {
  gUsbTable.HostControllers = gControllers;
  gUsbTable.HostControllerCount = 1;
  AddUsbDevice(1, 0x0627, UsbDeviceEntry::KindHid, 2, RearUsb2Port, "QEMU USB Tablet");
  gUsbDriverData.Table = &gUsbTable;
  return InstallProtocol(gUsbDriverData).Status();
}

EFI_STATUS StartCpuInfo() { return InstallProtocol(gCpuInfo).Status(); }

}  // namespace foyer::reference
