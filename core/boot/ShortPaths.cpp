#include "core/boot/ShortPaths.h"

#include "core/boot/Launch.h"
#include "core/lib/Device.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/DiskIo.h"
#include "platform/uefi/SimpleFileSystem.h"
#include "platform/uefi/UsbIo.h"

namespace foyer {
namespace {

bool IsSamePartition(const HARDDRIVE_DEVICE_PATH& first, const HARDDRIVE_DEVICE_PATH& second) {
  return first.PartitionNumber == second.PartitionNumber && first.SignatureType == second.SignatureType &&
         SameBytes(first.Signature, second.Signature);
}

String ReadSerialNumber(EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  uint16_t* languages = nullptr;
  uint16_t size = 0;
  if (device.StrSerialNumber == 0 || Failed(usb.UsbGetSupportedLanguages(&usb, &languages, &size)) || size == 0) {
    return {};
  }
  CHAR16* serial = nullptr;
  if (Failed(usb.UsbGetStringDescriptor(&usb, languages[0], device.StrSerialNumber, &serial))) return {};
  return String::Adopt(serial);
}

bool MatchesSerialNumber(DevicePathNode node, EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  const auto wanted = node.As<USB_WWID_DEVICE_PATH>();
  if (!wanted || wanted->VendorId != device.IdVendor || wanted->ProductId != device.IdProduct) return false;
  const auto serial = Ucs2FromBytes(node.Bytes.subspan(sizeof(*wanted)));
  return serial && ReadSerialNumber(usb, device) == serial->View();
}

/// A field with all its bits set matches anything.
template <typename Field>
bool FieldMatches(Field wanted, Field actual) {
  return wanted == actual || wanted == static_cast<Field>(-1);
}

bool MatchesClass(DevicePathNode node, EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  const auto wanted = node.As<USB_CLASS_DEVICE_PATH>();
  if (!wanted || !FieldMatches(wanted->VendorId, device.IdVendor) ||
      !FieldMatches(wanted->ProductId, device.IdProduct)) {
    return false;
  }
  const auto matches = [&wanted](uint8_t deviceClass, uint8_t subclass, uint8_t protocol) {
    return FieldMatches(wanted->DeviceClass, deviceClass) && FieldMatches(wanted->DeviceSubClass, subclass) &&
           FieldMatches(wanted->DeviceProtocol, protocol);
  };
  if (matches(device.DeviceClass, device.DeviceSubClass, device.DeviceProtocol)) return true;

  // Mass storage leaves the device's class at 0, and names it in the interface.
  EFI_USB_INTERFACE_DESCRIPTOR interface;
  return device.DeviceClass == 0 && Succeeded(usb.UsbGetInterfaceDescriptor(&usb, &interface)) &&
         matches(interface.InterfaceClass, interface.InterfaceSubClass, interface.InterfaceProtocol);
}

/// The first file system on the disk, or on one of its partitions, whose boot file loads.
Result<EFI_HANDLE> FindBootableVolume(EFI_HANDLE disk) {
  EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* entries = nullptr;
  UINTN count = 0;
  TRY(gBootServices->OpenProtocolInformation(disk, &EFI_DISK_IO_PROTOCOL::Guid, &entries, &count));
  for (const auto& user : Vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY>::Adopt(entries, count)) {
    if (HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(user.ControllerHandle) == nullptr) continue;
    if (const auto image = LoadDefaultBootFile(user.ControllerHandle)) {
      gBootServices->UnloadImage(*image);
      return user.ControllerHandle;
    }
  }
  return EFI_NOT_FOUND;
}

}  // namespace

Result<DevicePath> ExpandHardDrivePath(DevicePathView path) {
  const auto wanted = TRY(path.FirstNode().As<HARDDRIVE_DEVICE_PATH>());
  for (const EFI_HANDLE handle : TRY(LocateHandles(EFI_BLOCK_IO_PROTOCOL::Guid))) {
    if (!IsPartitionDevice(handle)) continue;
    const DevicePathView candidate = DevicePathView::OfHandle(handle).ValueOr();
    const auto partition = candidate.LastNode().As<HARDDRIVE_DEVICE_PATH>();
    if (partition && IsSamePartition(*partition, wanted)) return AppendDevicePath(candidate, path.WithoutFirstNode());
  }
  return EFI_NOT_FOUND;
}

Result<EFI_HANDLE> ExpandUsbShortFormPath(DevicePathView path) {
  const DevicePathNode node = path.FirstNode();
  if (!node.Is<USB_CLASS_DEVICE_PATH>() && !node.Is<USB_WWID_DEVICE_PATH>()) return EFI_NOT_FOUND;

  for (const EFI_HANDLE handle : TRY(LocateHandles(EFI_USB_IO_PROTOCOL::Guid))) {
    auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
    EFI_USB_DEVICE_DESCRIPTOR device;
    if (usb == nullptr || Failed(usb->UsbGetDeviceDescriptor(usb, &device))) continue;
    if (!MatchesClass(node, *usb, device) && !MatchesSerialNumber(node, *usb, device)) continue;
    if (auto volume = FindBootableVolume(handle)) return volume;
  }
  return EFI_NOT_FOUND;
}

}  // namespace foyer
