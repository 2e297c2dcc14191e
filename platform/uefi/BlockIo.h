// The protocol of a device that is read and written in blocks.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_BLOCK_IO_MEDIA {
  uint32_t MediaId;
  BOOLEAN RemovableMedia;
  BOOLEAN MediaPresent;
  BOOLEAN LogicalPartition;
  BOOLEAN ReadOnly;
  BOOLEAN WriteCaching;
  uint32_t BlockSize;
  uint32_t IoAlign;
  EFI_LBA LastBlock;
};
static_assert(sizeof(EFI_BLOCK_IO_MEDIA) == 32);

struct EFI_BLOCK_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "964E5B21-6459-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_BLOCK_IO_PROTOCOL;

  uint64_t Revision;
  EFI_BLOCK_IO_MEDIA* Media;
  EFI_STATUS (*Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_STATUS (*ReadBlocks)(Self* self, uint32_t mediaId, EFI_LBA block, UINTN size, void* buffer);
  EFI_STATUS (*WriteBlocks)(Self* self, uint32_t mediaId, EFI_LBA block, UINTN size, const void* buffer);
  EFI_STATUS (*FlushBlocks)(Self* self);
};
