#include "browser/security/UsbKey.h"

#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/UsbIo.h"

namespace foyer {
namespace {

/// `KLM_USBKEY_NAME` is a run of these, each followed by its serial number in UCS-2.
struct UsbKeyHeader {
  uint16_t VendorId;
  uint16_t ProductId;
  /// In bytes, counting a terminator that is not stored.
  uint16_t SerialSize;
};
static_assert(sizeof(UsbKeyHeader) == 6);

String ReadSerialNumber(EFI_USB_IO_PROTOCOL& usb, uint8_t index) {
  uint16_t* languages = nullptr;
  uint16_t tableSize = 0;
  if (index == 0 || Failed(usb.UsbGetSupportedLanguages(&usb, &languages, &tableSize))) return {};
  if (languages == nullptr || tableSize < sizeof(uint16_t)) return {};
  CHAR16* serial = nullptr;
  return Failed(usb.UsbGetStringDescriptor(&usb, languages[0], index, &serial)) ? String() : String::Adopt(serial);
}

bool IsRegistered(EFI_USB_IO_PROTOCOL& usb, ByteSpan keys) {
  EFI_USB_DEVICE_DESCRIPTOR device;
  if (Failed(usb.UsbGetDeviceDescriptor(&usb, &device))) return false;
  const String serial = ReadSerialNumber(usb, device.StrSerialNumber);
  if (serial.empty()) return false;

  ByteReader in(keys);
  while (const auto key = in.Read<UsbKeyHeader>()) {
    if (key->SerialSize < sizeof(CHAR16)) break;
    const auto keySerial = in.Take(key->SerialSize - sizeof(CHAR16));
    if (!keySerial) break;
    const bool sameModel = key->VendorId == device.IdVendor && key->ProductId == device.IdProduct;
    // The whole serial number must match: a shorter one would let in every stick whose number merely starts with it.
    if (sameModel && SameBytes(*keySerial, ContentBytes(serial))) return true;
  }
  return false;
}

}  // namespace

bool IsUsbKeyPresent() {
  const auto keys = GetVariableAlloc(u"KLM_USBKEY_NAME", BoardVariableGuid);
  if (!keys) return false;
  for (EFI_HANDLE handle : LocateHandles(EFI_USB_IO_PROTOCOL::Guid).ValueOr()) {
    auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
    if (usb != nullptr && IsRegistered(*usb, *keys)) return true;
  }
  return false;
}

}  // namespace foyer
