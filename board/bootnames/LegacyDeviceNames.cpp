/*
 * Two separate entry points work on one boot table entry. GetLegacyBootDeviceName builds the shown
 * text from the entry's description, led by the SATA port label if there is one and otherwise by a
 * bus prefix. GetBootDeviceModelName reads the serial number from the hardware, trying the ATA
 * identity before the USB descriptor, and the source that answered decides the kind.
 */
#include "board/bootnames/LegacyDeviceNames.h"

#include "board/bootnames/SataPorts.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "platform/uefi/UsbIo.h"

namespace foyer {
namespace {

// PCI classes and subclasses.
constexpr uint8_t MassStorage = 0x01;
constexpr uint8_t Ide = 0x01;
constexpr uint8_t Raid = 0x04;
constexpr uint8_t Ahci = 0x06;
constexpr uint8_t SerialBus = 0x0C;
constexpr uint8_t Usb = 0x03;

// A colon further into the description belongs to the text and is not taken for the end of a port
// prefix.
constexpr size_t LongestPortPrefix = 11;
constexpr size_t LongestAtaSerial = 19;
constexpr uint16_t UsEnglish = 0x0409;

/// What stands in front of a description, which may already begin with "SATA:" or with a port such as "P0:".
std::string_view BusPrefix(const BBS_TABLE& device, std::string_view description) {
  if (device.Class == SerialBus && device.SubClass == Usb) return "USB: ";
  if (device.Class != MassStorage) return {};
  const bool namesPort = description.size() > 2 && description[2] == ':';
  // The search starts at the second character and must match there, so "SATA:" and "PATA:" both
  // count and get no second prefix.
  if (device.SubClass == Ide) return description.find("ATA:", 1) == 1 ? "" : "IDE: ";
  // "P0: Disk" has its colon third and becomes "RAID P0: Disk"; a plain "Disk" becomes "RAID:
  // Disk".
  if (device.SubClass == Raid) return namesPort ? "RAID " : "RAID: ";
  if (device.SubClass == Ahci) return namesPort ? "AHCI " : "AHCI: ";
  return {};
}

Result<BootDeviceKind> ReadAtaSerial(std::span<char> serial, EFI_DISK_INFO_PROTOCOL& disk) {
  AtaIdentifyData identity = {};
  uint32_t size = sizeof(identity);
  TRY(disk.Identify(&disk, &identity, &size));
  char text[LongestAtaSerial];
  for (size_t i = 0; i < sizeof(text); ++i) text[i] = identity.SerialNumber[i];

  // ATA pads the serial number with blanks, so both ends are trimmed. If nothing remains, the
  // serial is empty but the kind is still AtaDisk.
  std::string_view trimmed = FieldText(text);
  while (trimmed.starts_with(' ')) trimmed.remove_prefix(1);
  while (trimmed.ends_with(' ')) trimmed.remove_suffix(1);
  StrCpy(serial, trimmed);
  return BootDeviceKind::AtaDisk;
}

Result<BootDeviceKind> ReadUsbSerial(std::span<char> serial, EFI_USB_IO_PROTOCOL& usb) {
  EFI_USB_DEVICE_DESCRIPTOR device;
  TRY(usb.UsbGetDeviceDescriptor(&usb, &device));
  // String index 0 is how a USB device says that it has no serial number.
  if (device.StrSerialNumber == 0) return EFI_NOT_FOUND;
  CHAR16* text = nullptr;
  TRY(usb.UsbGetStringDescriptor(&usb, UsEnglish, device.StrSerialNumber, &text));
  // The USB driver allocates the string and leaves it to the caller to free, so it is adopted at
  // once.
  StrCpy(serial, TRY(UnicodeToAsciiDup(String::Adopt(text))));
  return BootDeviceKind::Usb;
}

Result<BootDeviceKind> ReadSerial(std::span<char> serial, EFI_HANDLE handle) {
  // A USB disk has disk information too, but no ATA identity in it.
  if (const auto located = LocateDevice(EFI_DISK_INFO_PROTOCOL::Guid, TRY(DevicePathView::OfHandle(handle)))) {
    // A failed identify is not returned but falls through to USB. A handle without a device path
    // has already ended the function with an error.
    if (auto kind = ReadAtaSerial(serial, *HandleProtocol<EFI_DISK_INFO_PROTOCOL>(located->Handle))) return kind;
  }
  auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
  return usb != nullptr ? ReadUsbSerial(serial, *usb) : EFI_NOT_FOUND;
}

}  // namespace

void GetLegacyBootDeviceName(std::span<char16_t> name, const BbsInfo& bbs, size_t index) {
  const BBS_TABLE& device = bbs.Devices[index];
  const auto description = ReadBbsDescription(device);
  // Without a description the name comes from the device type alone.
  if (!description) return GetLegacyDeviceTypeName(name, bbs, index);

  const std::string_view text = *description;
  const std::string_view label = device.Class == MassStorage ? GetSataPortLabel(device.DeviceHandle) : "";
  if (label.empty()) {
    UnicodeSPrint(name, u"%a%a", BusPrefix(device, text), text);
  } else {
    // The board's label takes the place of the port in the description: "P0: Disk" with the label
    // "SATA1" becomes "SATA1: Disk". Without an early colon the whole text follows the label.
    const size_t colon = text.substr(0, LongestPortPrefix).find(':');
    UnicodeSPrint(name, u"%a:%a", label, colon != text.npos ? text.substr(colon + 1) : text);
  }
}

BootDeviceKind GetBootDeviceModelName(std::span<char> serial, const BBS_TABLE& device) {
  // Every failure ends as Other, and the buffer then keeps what the caller had in it, as it is
  // written only after a successful read.
  return ReadSerial(serial, device.DeviceHandle).ValueOr(BootDeviceKind::Other);
}

}  // namespace foyer
