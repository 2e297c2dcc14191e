// The protocol of a device that delivers a boot image without having a file system.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_LOAD_FILE_PROTOCOL {
  static constexpr EFI_GUID Guid = "56EC3091-954C-11D2-8E3F-00A0C969723B"_guid;

  EFI_STATUS (*LoadFile)(EFI_LOAD_FILE_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* path, BOOLEAN bootPolicy,
                         UINTN* size, void* buffer);
};
