#include "browser/special/DeviceNames.h"

#include "core/lib/DevicePath.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "platform/uefi/LegacyBios.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr size_t MaxLength = 50;

template <typename... Arguments>
Result<String> Text(Str format, Arguments... arguments) {
  return Format(HiiGetString(format).View(), arguments...);
}

bool IsSerialAta(size_t drive, std::span<const HDD_INFO> channels) {
  constexpr size_t CapabilitiesWord = 76;
  constexpr uint16_t SignalingSpeeds = 0x6;
  if (drive == 0 || (drive - 1) / 2 >= channels.size()) return false;
  const ByteSpan identify = channels[(drive - 1) / 2].IdentifyDrive[(drive - 1) % 2];
  const uint16_t capabilities = ReadAt<uint16_t>(identify, CapabilitiesWord * sizeof(uint16_t)).ValueOr();
  return capabilities != 0xFFFF && (capabilities & SignalingSpeeds) != 0;
}

Result<String> DescribeAta(const ATAPI_DEVICE_PATH& node, bool serial) {
  static constexpr Str Places[] = {Str::DevicePrimaryMaster, Str::DevicePrimarySlave, Str::DeviceSecondaryMaster,
                                   Str::DeviceSecondarySlave};
  const size_t place = node.PrimarySecondary * 2 + node.SlaveMaster;
  if (serial) return Text(Str::DeviceSata, place);
  if (place >= std::size(Places)) return EFI_NOT_FOUND;
  return Text(Places[place]);
}

Result<String> DescribeMac(const MAC_ADDR_DEVICE_PATH& node) {
  const uint8_t* mac = node.MacAddress;
  const auto digits = TRY(Format("%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]));
  return Text(Str::DeviceMac, digits.View());
}

Result<String> DescribeUsbClass(uint8_t deviceClass) {
  constexpr uint8_t Physical = 5;
  constexpr uint8_t MassStorage = 8;
  if (deviceClass == Physical) return Text(Str::DeviceUsbPhysical, deviceClass);
  return Text(deviceClass == MassStorage ? Str::DeviceUsbMassStorage : Str::DeviceUsbClass, deviceClass);
}

Result<String> DescribeNode(DevicePathNode node, bool serialAta) {
  if (const auto ata = node.As<ATAPI_DEVICE_PATH>()) return DescribeAta(*ata, serialAta);
  if (const auto scsi = node.As<SCSI_DEVICE_PATH>()) return Text(Str::DeviceScsi, scsi->Pun, scsi->Lun);
  if (const auto fibre = node.As<FIBRECHANNEL_DEVICE_PATH>()) return Text(Str::DeviceFibre, fibre->WWN, fibre->Lun);
  if (node.Is<F1394_DEVICE_PATH>()) return Text(Str::Device1394);
  if (const auto usb = node.As<USB_DEVICE_PATH>()) return Text(Str::DeviceUsbPort, usb->ParentPortNumber);
  if (const auto i2o = node.As<I2O_DEVICE_PATH>()) return Text(Str::DeviceI2o, i2o->Tid);
  if (const auto band = node.As<INFINIBAND_DEVICE_PATH>()) return Text(Str::DeviceInfiniBand, band->DeviceId);
  if (node.Is<MESSAGING_VENDOR_DEVICE_PATH>()) return Text(Str::DeviceVendor);
  if (const auto mac = node.As<MAC_ADDR_DEVICE_PATH>()) return DescribeMac(*mac);
  if (const auto ip = node.As<IPv4_DEVICE_PATH>()) return Text(Str::DeviceIpv4, ip->LocalPort);
  if (const auto ip = node.As<IPv6_DEVICE_PATH>()) return Text(Str::DeviceIpv6, ip->LocalPort);
  if (const auto uart = node.As<UART_DEVICE_PATH>()) return Text(Str::DeviceUart, uart->BaudRate);
  if (const auto usb = node.As<USB_CLASS_DEVICE_PATH>()) return DescribeUsbClass(usb->DeviceClass);
  if (const auto unit = node.As<DEVICE_LOGICAL_UNIT_DEVICE_PATH>()) return Text(Str::DeviceLogicalUnit, unit->Lun);
  if (const auto sata = node.As<SATA_DEVICE_PATH>()) return Text(Str::DeviceSataPort, sata->HBAPortNumber);
  if (const auto iscsi = node.As<ISCSI_DEVICE_PATH>()) return Text(Str::DeviceIscsi, iscsi->Lun);
  return EFI_NOT_FOUND;
}

}  // namespace

String DescribeMessagingDevicePath(EFI_HANDLE handle, size_t drive, std::span<const HDD_INFO> drives) {
  String description;
  for (const DevicePathNode node : DevicePathView::OfHandle(handle).ValueOr()) {
    if (auto text = DescribeNode(node, IsSerialAta(drive, drives))) description = *std::move(text);
  }
  description.Truncate(MaxLength);
  return description;
}

}  // namespace foyer
