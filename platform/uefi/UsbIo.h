// The protocol of one interface of a USB device.
#pragma once

#include "platform/uefi/Base.h"

enum EFI_USB_DATA_DIRECTION : uint32_t { EfiUsbDataIn, EfiUsbDataOut, EfiUsbNoData };

struct [[gnu::packed]] EFI_USB_DEVICE_REQUEST {
  uint8_t RequestType;
  uint8_t Request;
  uint16_t Value;
  uint16_t Index;
  uint16_t Length;
};

struct [[gnu::packed]] EFI_USB_DEVICE_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint16_t BcdUSB;
  uint8_t DeviceClass;
  uint8_t DeviceSubClass;
  uint8_t DeviceProtocol;
  uint8_t MaxPacketSize0;
  uint16_t IdVendor;
  uint16_t IdProduct;
  uint16_t BcdDevice;
  uint8_t StrManufacturer;
  uint8_t StrProduct;
  uint8_t StrSerialNumber;
  uint8_t NumConfigurations;
};
static_assert(sizeof(EFI_USB_DEVICE_DESCRIPTOR) == 18);

struct [[gnu::packed]] EFI_USB_INTERFACE_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint8_t InterfaceNumber;
  uint8_t AlternateSetting;
  uint8_t NumEndpoints;
  uint8_t InterfaceClass;
  uint8_t InterfaceSubClass;
  uint8_t InterfaceProtocol;
  uint8_t Interface;
};
static_assert(sizeof(EFI_USB_INTERFACE_DESCRIPTOR) == 9);

struct [[gnu::packed]] EFI_USB_ENDPOINT_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint8_t EndpointAddress;
  uint8_t Attributes;
  uint16_t MaxPacketSize;
  uint8_t Interval;
};
static_assert(sizeof(EFI_USB_ENDPOINT_DESCRIPTOR) == 7);

using EFI_ASYNC_USB_TRANSFER_CALLBACK = EFI_STATUS (*)(void* data, UINTN size, void* context, uint32_t result);

struct EFI_USB_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "2B2F68D6-0CD2-44CF-8E8B-BBA20B1B5B75"_guid;
  using Self = EFI_USB_IO_PROTOCOL;

  EFI_STATUS (*UsbControlTransfer)(Self* self, EFI_USB_DEVICE_REQUEST* request, EFI_USB_DATA_DIRECTION direction,
                                   uint32_t timeout, void* data, UINTN size, uint32_t* result);
  void* UsbBulkTransfer;
  EFI_STATUS (*UsbAsyncInterruptTransfer)(Self* self, uint8_t endpoint, BOOLEAN start, UINTN interval, UINTN size,
                                          EFI_ASYNC_USB_TRANSFER_CALLBACK callback, void* context);
  EFI_STATUS (*UsbSyncInterruptTransfer)(Self* self, uint8_t endpoint, void* data, UINTN* size, UINTN timeout,
                                         uint32_t* result);
  void* UsbIsochronousTransfer;
  void* UsbAsyncIsochronousTransfer;
  EFI_STATUS (*UsbGetDeviceDescriptor)(Self* self, EFI_USB_DEVICE_DESCRIPTOR* descriptor);
  void* UsbGetConfigDescriptor;
  EFI_STATUS (*UsbGetInterfaceDescriptor)(Self* self, EFI_USB_INTERFACE_DESCRIPTOR* descriptor);
  EFI_STATUS (*UsbGetEndpointDescriptor)(Self* self, uint8_t index, EFI_USB_ENDPOINT_DESCRIPTOR* descriptor);
  /// The caller frees `text`, but not the table of `UsbGetSupportedLanguages`.
  EFI_STATUS (*UsbGetStringDescriptor)(Self* self, uint16_t language, uint8_t index, CHAR16** text);
  EFI_STATUS (*UsbGetSupportedLanguages)(Self* self, uint16_t** languages, uint16_t* tableSize);
  EFI_STATUS (*UsbPortReset)(Self* self);
};
