/*
 * Walks the handles with USB I/O, keeps those whose interface is mass storage, and hands each to
 * the visitor with its vendor and product name.
 */
#include "reference/board/services/UsbSticks.h"

#include "core/lib/Services.h"
#include "platform/uefi/UsbIo.h"

namespace foyer::reference {
namespace {

constexpr uint8_t MassStorageClass = 8;
constexpr uint16_t UsEnglish = 0x409;

bool IsMassStorage(EFI_USB_IO_PROTOCOL& usb) {
  EFI_USB_INTERFACE_DESCRIPTOR interface;
  return Succeeded(usb.UsbGetInterfaceDescriptor(&usb, &interface)) && interface.InterfaceClass == MassStorageClass;
}

AsciiString ProductOf(EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  CHAR16* text = nullptr;
  // Index zero means that the device has no such string. A failed read also gives an empty name,
  // and the stick is still reported.
  if (device.StrProduct == 0 || Failed(usb.UsbGetStringDescriptor(&usb, UsEnglish, device.StrProduct, &text))) {
    return {};
  }
  return UnicodeToAsciiDup(String::Adopt(text)).ValueOr();
}

}  // namespace

void ForEachUsbStick(FunctionRef<bool(const UsbStick&)> visit) {
  // If the search fails, nothing is visited.
  for (const EFI_HANDLE handle : LocateHandles(EFI_USB_IO_PROTOCOL::Guid).ValueOr()) {
    auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
    EFI_USB_DEVICE_DESCRIPTOR device;
    // `device` is filled by the last test, so it may be read only below.
    if (usb == nullptr || !IsMassStorage(*usb) || Failed(usb->UsbGetDeviceDescriptor(usb, &device))) continue;
    if (!visit({handle, device.IdVendor, ProductOf(*usb, device)})) return;
  }
}

}  // namespace foyer::reference
