// The protocols of a file system and of its open files.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr uint64_t EFI_FILE_MODE_READ = 1;
inline constexpr uint64_t EFI_FILE_MODE_WRITE = 2;
inline constexpr uint64_t EFI_FILE_MODE_CREATE = uint64_t{1} << 63;

inline constexpr uint64_t EFI_FILE_READ_ONLY = 0x01;
inline constexpr uint64_t EFI_FILE_HIDDEN = 0x02;
inline constexpr uint64_t EFI_FILE_SYSTEM = 0x04;
inline constexpr uint64_t EFI_FILE_DIRECTORY = 0x10;
inline constexpr uint64_t EFI_FILE_ARCHIVE = 0x20;

/// The terminated UCS-2 file name follows; `Size` includes it.
struct EFI_FILE_INFO {
  static constexpr EFI_GUID Guid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t Size;
  uint64_t FileSize;
  uint64_t PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  uint64_t Attribute;
};
static_assert(sizeof(EFI_FILE_INFO) == 80);

/// The terminated UCS-2 volume label follows; `Size` includes it.
struct [[gnu::packed]] EFI_FILE_SYSTEM_INFO {
  static constexpr EFI_GUID Guid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t Size;
  BOOLEAN ReadOnly;
  uint8_t Padding[7];
  uint64_t VolumeSize;
  uint64_t FreeSpace;
  uint32_t BlockSize;
};
static_assert(sizeof(EFI_FILE_SYSTEM_INFO) == 36);

/// Its information is the terminated label alone.
inline constexpr EFI_GUID EFI_FILE_SYSTEM_VOLUME_LABEL_ID = "DB47D7D3-FE81-11D3-9A35-0090273FC14D"_guid;

struct EFI_FILE_PROTOCOL {
  using Self = EFI_FILE_PROTOCOL;

  uint64_t Revision;
  EFI_STATUS (*Open)(Self* self, Self** opened, const CHAR16* name, uint64_t mode, uint64_t attributes);
  EFI_STATUS (*Close)(Self* self);
  EFI_STATUS (*Delete)(Self* self);
  EFI_STATUS (*Read)(Self* self, UINTN* size, void* buffer);
  EFI_STATUS (*Write)(Self* self, UINTN* size, const void* buffer);
  EFI_STATUS (*GetPosition)(Self* self, uint64_t* position);
  EFI_STATUS (*SetPosition)(Self* self, uint64_t position);
  EFI_STATUS (*GetInfo)(Self* self, const EFI_GUID* type, UINTN* size, void* buffer);
  EFI_STATUS (*SetInfo)(Self* self, const EFI_GUID* type, UINTN size, const void* buffer);
  EFI_STATUS (*Flush)(Self* self);
};

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID Guid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t Revision;
  EFI_STATUS (*OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root);
};
