// The list of USB drives that stand in for the password, which any program that may write variables can change, and
// the descriptors of a device that anyone can plug in.
#include <cstdlib>

#include "browser/security/UsbKey.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/UsbIo.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

namespace foyer::test {
namespace {

/// What the plugged-in device answers.
struct Device {
  uint16_t Vendor = 0;
  uint16_t Product = 0;
  uint8_t SerialIndex = 0;
  uint8_t Faults = 0;
  std::u16string Serial;
};

enum Fault : uint8_t { NoDescriptor = 1, NoLanguages = 2, EmptyLanguageTable = 4, NoString = 8, NoList = 16 };

Device gDevice;

EFI_USB_IO_PROTOCOL MakeUsbIo() {
  EFI_USB_IO_PROTOCOL usb = {};
  usb.UsbGetDeviceDescriptor = [](EFI_USB_IO_PROTOCOL*, EFI_USB_DEVICE_DESCRIPTOR* descriptor) {
    if ((gDevice.Faults & NoDescriptor) != 0) return EFI_DEVICE_ERROR;
    *descriptor = {.Length = sizeof(*descriptor),
                   .DescriptorType = 1,
                   .IdVendor = gDevice.Vendor,
                   .IdProduct = gDevice.Product,
                   .StrSerialNumber = gDevice.SerialIndex};
    return EFI_SUCCESS;
  };
  usb.UsbGetSupportedLanguages = [](EFI_USB_IO_PROTOCOL*, uint16_t** languages, uint16_t* tableSize) {
    static uint16_t english = 0x409;
    if ((gDevice.Faults & NoLanguages) != 0) return EFI_DEVICE_ERROR;
    *languages = &english;
    *tableSize = (gDevice.Faults & EmptyLanguageTable) != 0 ? 0 : sizeof(english);
    return EFI_SUCCESS;
  };
  usb.UsbGetStringDescriptor = [](EFI_USB_IO_PROTOCOL*, uint16_t, uint8_t index, CHAR16** text) {
    if ((gDevice.Faults & NoString) != 0 || index != gDevice.SerialIndex) return EFI_NOT_FOUND;
    const size_t size = (gDevice.Serial.size() + 1) * sizeof(CHAR16);
    if (Failed(gBootServices->AllocatePool(EfiBootServicesData, size, reinterpret_cast<void**>(text)))) {
      return EFI_OUT_OF_RESOURCES;
    }
    std::memcpy(*text, gDevice.Serial.c_str(), size);
    return EFI_SUCCESS;
  };
  return usb;
}

/// The serial number as the device's driver hands it over: up to its first NUL.
std::u16string_view SerialSeen() {
  if ((gDevice.Faults & (NoDescriptor | NoLanguages | EmptyLanguageTable | NoString)) != 0) return {};
  if (gDevice.SerialIndex == 0) return {};
  const std::u16string_view serial = gDevice.Serial;
  return serial.substr(0, serial.find(u'\0'));
}

/// Whether a whole entry of the list names the device: vendor, product and every character of its serial number.
bool Listed(ByteSpan list) {
  const std::u16string_view serial = SerialSeen();
  if (serial.empty()) return false;
  for (size_t at = 0; at + 6 <= list.size();) {
    const auto vendor = ReadAt<uint16_t>(list, at).ValueOr();
    const auto product = ReadAt<uint16_t>(list, at + 2).ValueOr();
    const auto serialSize = ReadAt<uint16_t>(list, at + 4).ValueOr();
    at += 6;
    if (serialSize < 2 || serialSize - 2 > list.size() - at) return false;
    const ByteSpan listed = list.subspan(at, serialSize - 2);
    at += listed.size();
    if (vendor == gDevice.Vendor && product == gDevice.Product && SameBytes(listed, ContentBytes(serial))) return true;
  }
  return false;
}

/// {u16 vendor, u16 product, u8 serial index, u8 faults, u8 serial length, that many characters}, then the list.
FUZZ_TARGET(UsbKeys, input) {
  Machine& pc = SharedFirmware();
  static const EFI_USB_IO_PROTOCOL usb = MakeUsbIo();
  ByteReader in(input);
  gDevice = {.Vendor = in.Read<uint16_t>().ValueOr(),
             .Product = in.Read<uint16_t>().ValueOr(),
             .SerialIndex = in.Read<uint8_t>().ValueOr(),
             .Faults = in.Read<uint8_t>().ValueOr()};
  const size_t length = in.Read<uint8_t>().ValueOr();
  for (size_t i = 0; i < length; ++i) gDevice.Serial.push_back(in.Read<uint16_t>().ValueOr());
  const ByteSpan list = in.Rest();
  if ((gDevice.Faults & NoList) == 0) pc.Nvram.Set(u"KLM_USBKEY_NAME", BoardVariableGuid, {list.begin(), list.end()});

  const Census before = pc.TakeCensus();
  const auto handle = InstallProtocol(usb);
  if (!handle) std::abort();
  const bool present = IsUsbKeyPresent();
  UninstallProtocol(usb, *handle);
  if (pc.TakeCensus() != before) Complain("looking for the key leaked");
  if (present != ((gDevice.Faults & NoList) == 0 && Listed(list))) {
    Complain(present ? "a device that the list does not name stands in for the password"
                     : "a listed device is not taken");
  }
  pc.Nvram.Remove(u"KLM_USBKEY_NAME", BoardVariableGuid);
  pc.Nvram.Writes.clear();
}

}  // namespace
}  // namespace foyer::test
