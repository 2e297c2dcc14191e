// The layout of a firmware volume as it lies in flash: its header, its files and their sections.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr EFI_GUID EFI_FIRMWARE_FILE_SYSTEM2_GUID = "8C8CE578-8A3D-4F1C-9935-896185C32DD3"_guid;
/// "_FVH"
inline constexpr uint32_t EFI_FVH_SIGNATURE = 0x4856465F;
inline constexpr uint8_t EFI_FVH_REVISION = 2;

inline constexpr uint32_t EFI_FVB2_READ_ENABLED_CAP = 0x00000002;
inline constexpr uint32_t EFI_FVB2_READ_STATUS = 0x00000004;
inline constexpr uint32_t EFI_FVB2_MEMORY_MAPPED = 0x00000400;
inline constexpr uint32_t EFI_FVB2_ERASE_POLARITY = 0x00000800;
inline constexpr uint32_t EFI_FVB2_ALIGNMENT_8 = 0x00030000;

/// Followed by the block map, which ends with an entry of zeros.
struct [[gnu::packed]] EFI_FIRMWARE_VOLUME_HEADER {
  uint8_t ZeroVector[16];
  EFI_GUID FileSystemGuid;
  uint64_t FvLength;
  uint32_t Signature;
  uint32_t Attributes;
  uint16_t HeaderLength;
  uint16_t Checksum;
  uint16_t ExtHeaderOffset;
  uint8_t Reserved;
  uint8_t Revision;
};
static_assert(sizeof(EFI_FIRMWARE_VOLUME_HEADER) == 56);

struct [[gnu::packed]] EFI_FV_BLOCK_MAP_ENTRY {
  uint32_t NumBlocks;
  uint32_t Length;
};

/// Files begin on multiples of 8. `Size` includes the header.
struct [[gnu::packed]] EFI_FFS_FILE_HEADER {
  EFI_GUID Name;
  uint8_t HeaderChecksum;
  uint8_t FileChecksum;
  uint8_t Type;
  uint8_t Attributes;
  uint32_t Size : 24;
  uint32_t State : 8;
};
static_assert(sizeof(EFI_FFS_FILE_HEADER) == 24);

/// The `FileChecksum` of a file whose data is not summed.
inline constexpr uint8_t FFS_FIXED_CHECKSUM = 0xAA;
/// Header constructed, header valid and data valid, as they read in flash that erases to ones.
inline constexpr uint8_t FFS_STATE_VALID = 0xF8;

/// Sections begin on multiples of 4. `Size` includes the header.
struct [[gnu::packed]] EFI_COMMON_SECTION_HEADER {
  uint32_t Size : 24;
  uint32_t Type : 8;
};
static_assert(sizeof(EFI_COMMON_SECTION_HEADER) == 4);

inline constexpr uint32_t EFI_FVB2_WRITE_STATUS = 0x00000020;

/// Blocks of a firmware volume, from which the firmware volume driver builds a Firmware Volume 2 protocol.
struct EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL {
  static constexpr EFI_GUID Guid = "8F644FA9-E850-4DB1-9CE2-0B44698E8DA4"_guid;

  EFI_STATUS (*GetAttributes)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, uint32_t* attributes);
  EFI_STATUS (*SetAttributes)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, uint32_t* attributes);
  EFI_STATUS (*GetPhysicalAddress)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, EFI_PHYSICAL_ADDRESS* address);
  EFI_STATUS (*GetBlockSize)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, EFI_LBA lba, UINTN* blockSize,
                             UINTN* numberOfBlocks);
  EFI_STATUS (*Read)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, EFI_LBA lba, UINTN offset, UINTN* numBytes,
                     uint8_t* buffer);
  EFI_STATUS (*Write)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, EFI_LBA lba, UINTN offset, UINTN* numBytes,
                      const uint8_t* buffer);
  EFI_STATUS (*EraseBlocks)(const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL* self, ...);
  EFI_HANDLE ParentHandle;
};
