// The protocol of one PCI function.
#pragma once

#include "platform/uefi/Base.h"

enum EFI_PCI_IO_PROTOCOL_WIDTH : uint32_t {
  EfiPciIoWidthUint8,
  EfiPciIoWidthUint16,
  EfiPciIoWidthUint32,
  EfiPciIoWidthUint64
};

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;
  using Self = EFI_PCI_IO_PROTOCOL;

  struct BarAccess {
    EFI_STATUS (*Read)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint8_t bar, uint64_t offset, UINTN count,
                       void* buffer);
    EFI_STATUS (*Write)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint8_t bar, uint64_t offset, UINTN count,
                        const void* buffer);
  };
  struct ConfigAccess {
    EFI_STATUS (*Read)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset, UINTN count, void* buffer);
    EFI_STATUS (*Write)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset, UINTN count, const void* buffer);
  };

  void* PollMem;
  void* PollIo;
  BarAccess Mem;
  BarAccess Io;
  ConfigAccess Pci;
  void* CopyMem;
  void* Map;
  void* Unmap;
  void* AllocateBuffer;
  void* FreeBuffer;
  void* Flush;
  EFI_STATUS (*GetLocation)(Self* self, UINTN* segment, UINTN* bus, UINTN* device, UINTN* function);
  void* Attributes;
  void* GetBarAttributes;
  void* SetBarAttributes;
  uint64_t RomSize;
  void* RomImage;
};
static_assert(sizeof(EFI_PCI_IO_PROTOCOL) == 160);
