#include "reference/board/mouse/UsbTablet.h"

#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "platform/uefi/UsbIo.h"

namespace foyer::reference {
namespace {

constexpr uint16_t EmulatorVendor = 0x0627;
constexpr uint8_t HidClass = 3;
/// Keyboards and plain mice have a boot protocol; the tablet has none.
constexpr uint8_t NoBootProtocol = 0;
constexpr UINTN PollMilliseconds = 8;

constinit void (*gOnReport)(const TabletReport&) = nullptr;

EFI_STATUS OnTransfer(void* data, UINTN size, void* /*context*/, uint32_t result) {
  if (result != 0 || data == nullptr) return EFI_DEVICE_ERROR;
  gOnReport(TRY(ReadAt<TabletReport>({static_cast<const uint8_t*>(data), size})));
  return EFI_SUCCESS;
}

EFI_STATUS Listen(EFI_USB_IO_PROTOCOL& usb) {
  EFI_USB_DEVICE_DESCRIPTOR device;
  EFI_USB_INTERFACE_DESCRIPTOR interface;
  TRY(usb.UsbGetDeviceDescriptor(&usb, &device));
  if (device.IdVendor != EmulatorVendor) return EFI_UNSUPPORTED;
  TRY(usb.UsbGetInterfaceDescriptor(&usb, &interface));
  if (interface.InterfaceClass != HidClass || interface.InterfaceSubClass != NoBootProtocol) return EFI_UNSUPPORTED;

  EFI_USB_ENDPOINT_DESCRIPTOR endpoint;
  TRY(usb.UsbGetEndpointDescriptor(&usb, 0, &endpoint));
  return usb.UsbAsyncInterruptTransfer(&usb, endpoint.EndpointAddress, true, PollMilliseconds, endpoint.MaxPacketSize,
                                       OnTransfer, nullptr);
}

}  // namespace

EFI_STATUS ListenToTablet(void (*onReport)(const TabletReport&)) {
  gOnReport = onReport;
  for (const EFI_HANDLE handle : TRY(LocateHandles(EFI_USB_IO_PROTOCOL::Guid))) {
    if (Succeeded(Listen(*HandleProtocol<EFI_USB_IO_PROTOCOL>(handle)))) return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

}  // namespace foyer::reference
