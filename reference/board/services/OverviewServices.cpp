// The drivers whose findings the board overview shows: the USB driver's device table and the processor driver's
// description.
#include <algorithm>

#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/protocols/CpuInfo.h"
#include "platform/protocols/UsbDriverData.h"
#include "reference/board/services/BoardServices.h"
#include "reference/board/services/UsbSticks.h"

namespace foyer::reference {
namespace {

// The USB driver's table. This board's USB driver reports the emulator's pointing tablet on the rear USB2 port of the
// xHCI controller at 0:20.0, and the board's own hub on root port 3, which feeds the four rear USB 3 ports; the first
// USB stick that the firmware has found is in the first of those.
constexpr uint16_t XhciLocation = 0x14 << 3;
constexpr uint8_t XhciIndex = 1;
constexpr uint8_t RearUsb2Port = 14;
constexpr uint8_t RearHubPort = 3;
constexpr uint8_t StickPort = 1;
constexpr size_t TabletEntry = 1;
constexpr size_t HubEntry = 2;
constexpr size_t StickEntry = 3;
constexpr uint8_t KindHub = 3;
constexpr uint8_t KindMassStorage = 4;

constinit UsbHostControllerRecord gXhci = {.Index = XhciIndex, .PciLocation = XhciLocation};
constinit UsbHostControllerRecord* gControllers[] = {&gXhci};
constinit UsbDriverTable gUsbTable = {};
constinit UsbDriverDataProtocol gUsbDriverData = {};

struct UsbPlace {
  /// Negative for a root port.
  int8_t ParentAddress = -1;
  uint8_t Port = 0;
};

void AddUsbDevice(size_t entry, uint16_t vendor, uint8_t kind, uint8_t type, UsbPlace place, std::string_view name) {
  UsbDeviceEntry& device = gUsbTable.Devices[entry];
  device.Flags = UsbDeviceEntry::InUse;
  device.Kind = kind;
  device.VendorId = vendor;
  device.Address = static_cast<uint8_t>(entry);
  device.HostController = XhciIndex;
  device.ParentAddress = place.ParentAddress;
  device.ParentPort = place.Port;
  device.DeviceType = type;
  name.copy(device.ProductName, sizeof(device.ProductName) - 1);
}

/// The first USB stick of the firmware's USB driver, with its vendor and product as the stick gives them.
void AddFirstStick() {
  ForEachUsbStick([](const UsbStick& stick) {
    AddUsbDevice(StickEntry, stick.Vendor, KindMassStorage, 0, {HubEntry, StickPort}, stick.Product.View());
    return false;
  });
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

UsbDriverTable& UsbDevices() { return gUsbTable; }

EFI_STATUS StartUsbDriverData() {
  gUsbTable.HostControllers = gControllers;
  gUsbTable.HostControllerCount = 1;
  AddUsbDevice(TabletEntry, 0x0627, UsbDeviceEntry::KindHid, 2, {-1, RearUsb2Port}, "QEMU USB Tablet");
  AddUsbDevice(HubEntry, 0x05E3, KindHub, 0, {-1, RearHubPort}, "USB2.0 Hub");
  AddFirstStick();
  gUsbDriverData.Table = &gUsbTable;
  return InstallProtocol(gUsbDriverData).Status();
}

EFI_STATUS StartCpuInfo() { return InstallProtocol(gCpuInfo).Status(); }

}  // namespace foyer::reference
