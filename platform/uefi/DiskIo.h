// The protocol that reads and writes a block device at any byte offset.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_DISK_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;
  using Self = EFI_DISK_IO_PROTOCOL;

  uint64_t Revision;
  EFI_STATUS (*ReadDisk)(Self* self, uint32_t mediaId, uint64_t offset, UINTN size, void* buffer);
  EFI_STATUS (*WriteDisk)(Self* self, uint32_t mediaId, uint64_t offset, UINTN size, const void* buffer);
};
