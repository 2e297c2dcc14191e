// The drivers whose findings the board overview shows: the USB driver's device table and the processor driver's
// description.
#include <algorithm>

#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/protocols/CpuInfo.h"
#include "platform/protocols/UsbDriverData.h"
#include "reference/board/services/BoardServices.h"

namespace foyer::reference {
namespace {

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
