#include "platform/uefi/LegacyBios.h"

#include "core/lib/Debug.h"
#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "platform/uefi/GraphicsOutput.h"
#include "reference/board/boot/BootDrivers.h"
#include "reference/board/chips/ChipBus.h"
#include "reference/board/services/UsbSticks.h"

namespace foyer::reference {
namespace {

constexpr uint8_t MassStorageClass = 1;
constexpr uint8_t AhciSubclass = 6;
constexpr uint8_t NetworkClass = 2;
constexpr uint8_t SerialBusClass = 0x0C;
constexpr uint8_t UsbSubclass = 3;

/// The drives hang on the chipset's second SATA controller, which the machine beneath does not have.
constexpr PCI_DEVICE_PATH SataController = {NodeHeader<PCI_DEVICE_PATH>(), 4, 0x11};
constexpr PCI_DEVICE_PATH NetworkCard = {NodeHeader<PCI_DEVICE_PATH>(), 0, 0x19};

struct LegacyDevice {
  uint16_t Type;
  std::string_view Description;
  std::string_view Serial;

  bool IsDrive() const { return Type != BBS_TYPE_EMBEDDED_NETWORK; }
};

constexpr uint16_t AtapiDevice = 0x8580;

/// A drive's place in this list is its port.
constexpr LegacyDevice Devices[] = {
    {BBS_TYPE_HARDDRIVE, "P0: Larkspur SSD 512GB", "LK512-004117"},
    {BBS_TYPE_HARDDRIVE, "P1: Heron HD 2TB", "HR2T-903355"},
    {BBS_TYPE_CDROM, "P2: Plover DVD-RW", "PV24-118820"},
    {BBS_TYPE_EMBEDDED_NETWORK, "Onboard LAN Boot Agent"},
};
constexpr size_t DriveCount = std::size(Devices);
/// USB sticks follow the board's own devices, as the BIOS's USB support finds them.
constexpr size_t MostSticks = 2;
constexpr size_t MostDevices = DriveCount + MostSticks;

/// The descriptions, in a BIOS's read-only memory below 1 MiB.
class DescriptionRom final : public Chip {
 public:
  static constexpr uint16_t Segment = 0xE800;
  static constexpr size_t SlotSize = 64;

  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    const uint64_t offset = address - uint64_t{Segment} * 16;
    if (space != AddressSpace::Memory || width != 1 || offset >= MostDevices * SlotSize) return false;
    value = static_cast<uint8_t>(Texts[offset / SlotSize][offset % SlotSize]);
    return true;
  }

  void Put(size_t index, std::string_view text) { text.substr(0, SlotSize - 1).copy(Texts[index], SlotSize - 1); }
  std::string_view Text(size_t index) const { return Texts[index]; }

  bool Write(AddressSpace, uint64_t, size_t, uint32_t) override { return false; }

 private:
  char Texts[MostDevices][SlotSize] = {};
};

constinit DescriptionRom gRom;
constinit BBS_TABLE gTable[MostDevices] = {};
constinit size_t gCount = 0;
constinit EFI_DISK_INFO_PROTOCOL gDiskInfo[DriveCount] = {};
constinit DevicePath gPaths[DriveCount];

EFI_STATUS Identify(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size) {
  if (std::exchange(*size, sizeof(AtaIdentifyData)) < sizeof(AtaIdentifyData)) return EFI_BUFFER_TOO_SMALL;
  const LegacyDevice& device = Devices[self - gDiskInfo];
  auto& identity = *static_cast<AtaIdentifyData*>(data) = {};
  if (device.Type == BBS_TYPE_CDROM) identity.GeneralConfiguration = AtapiDevice;
  identity.SerialNumber.Set(device.Serial);
  identity.Model.Set(device.Description.substr(device.Description.find(' ') + 1));
  return EFI_SUCCESS;
}

EFI_STATUS WhichPort(EFI_DISK_INFO_PROTOCOL* self, uint32_t* port, uint32_t* drive) {
  *port = static_cast<uint32_t>(self - gDiskInfo);
  *drive = 0;
  return EFI_SUCCESS;
}

constexpr EFI_DISK_INFO_PROTOCOL DiskInfo = {
    EFI_DISK_INFO_AHCI_INTERFACE_GUID, [](auto*, void*, uint32_t*) { return EFI_NOT_FOUND; }, Identify,
    [](auto*, void*, uint32_t*, uint8_t*) { return EFI_NOT_FOUND; }, WhichPort};

void AddEntry(BBS_TABLE entry, std::string_view description) {
  entry.BootPriority = BBS_UNPRIORITIZED_ENTRY;
  entry.DescStringOffset = static_cast<uint16_t>(gCount * DescriptionRom::SlotSize);
  entry.DescStringSegment = DescriptionRom::Segment;
  gRom.Put(gCount, description);
  gTable[gCount++] = entry;
}

Result<DevicePath> PathOf(uint16_t index) {
  const ACPI_HID_DEVICE_PATH root = {NodeHeader<ACPI_HID_DEVICE_PATH>(), EISA_PNP_ID(0x0A03), 0};
  if (!Devices[index].IsDrive()) return DevicePath::FromNodes(BytesOf(root), BytesOf(NetworkCard));
  const SATA_DEVICE_PATH port = {NodeHeader<SATA_DEVICE_PATH>(), index, UINT16_MAX, 0};
  return AppendDevicePathNode(TRY(DevicePath::FromNodes(BytesOf(root), BytesOf(SataController))), BytesOf(port));
}

EFI_STATUS AddDevice(uint16_t index) {
  const LegacyDevice& device = Devices[index];
  gPaths[index] = TRY(PathOf(index));
  const EFI_HANDLE handle = TRY(InstallProtocol(*gPaths[index].Get()));
  if (device.IsDrive()) TRY(InstallProtocol(gDiskInfo[index] = DiskInfo, handle));
  AddEntry({.Class = device.IsDrive() ? MassStorageClass : NetworkClass,
            .SubClass = device.IsDrive() ? AhciSubclass : uint8_t{0},
            .DeviceType = device.Type,
            .DeviceHandle = handle},
           device.Description);
  return EFI_SUCCESS;
}

/// The BIOS boots a USB stick as a drive of its own, named after the stick's product and found by its USB handle.
void AddUsbSticks() {
  ForEachUsbStick([](const UsbStick& stick) {
    if (gCount == MostDevices) return false;
    AddEntry(
        {.Class = SerialBusClass, .SubClass = UsbSubclass, .DeviceType = BBS_TYPE_USB, .DeviceHandle = stick.Handle},
        stick.Product.View());
    return true;
  });
}

EFI_STATUS LegacyBoot(EFI_LEGACY_BIOS_PROTOCOL*, const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, const void*) {
  DebugPrint("legacy boot:");
  for (size_t priority = 0; priority < gCount; ++priority) {
    for (size_t index = 0; index < gCount; ++index) {
      if (gTable[index].BootPriority == priority) DebugPrint(" [%a]", gRom.Text(index));
    }
  }
  DebugPrint("\n");
  return EFI_DEVICE_ERROR;
}

EFI_STATUS GetBbsInfo(EFI_LEGACY_BIOS_PROTOCOL*, uint16_t* hddCount, HDD_INFO** hddInfo, uint16_t* bbsCount,
                      BBS_TABLE** bbsTable) {
  *hddCount = 0;
  *hddInfo = nullptr;
  *bbsCount = static_cast<uint16_t>(gCount);
  *bbsTable = gTable;
  return EFI_SUCCESS;
}

// The video BIOS answers one call: which of its connectors have a monitor. The board has one, the analog connector of
// the graphics at 00:01.0, and the monitor is there while a graphics output is.
constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint16_t ConnectedDisplaysCall = 0x5F64;
constexpr uint8_t ConnectedDisplaysQuery = 2;
constexpr uint32_t CallDone = 0x005F;
constexpr uint32_t CallFailed = 0x015F;
constexpr uint32_t AnalogConnector = 0x0100;

BOOLEAN Int86(EFI_LEGACY_BIOS_PROTOCOL*, uint8_t interrupt, EFI_IA32_REGISTER_SET* registers) {
  if (registers == nullptr) return true;
  const bool asked = interrupt == VideoInterrupt && (registers->EAX & 0xFFFF) == ConnectedDisplaysCall &&
                     (registers->EBX >> 8 & 0xFF) == ConnectedDisplaysQuery;
  if (!asked) {
    registers->EAX = (registers->EAX & 0xFFFF0000) | CallFailed;
    return true;
  }
  registers->EAX = (registers->EAX & 0xFFFF0000) | CallDone;
  const bool monitor = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr;
  registers->ECX = (registers->ECX & 0xFFFF0000) | (monitor ? AnalogConnector : 0);
  return false;
}

constexpr EFI_LEGACY_BIOS_PROTOCOL LegacyBios = {.Int86 = Int86, .LegacyBoot = LegacyBoot, .GetBbsInfo = GetBbsInfo};

}  // namespace

EFI_STATUS StartLegacyBios() {
  TRY(AttachChip(gRom));
  for (uint16_t index = 0; index < DriveCount; ++index) TRY(AddDevice(index));
  AddUsbSticks();
  return InstallProtocol(LegacyBios).Status();
}

}  // namespace foyer::reference
