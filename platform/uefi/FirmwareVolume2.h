// The protocol that reads the files and sections of a firmware volume.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr uint8_t EFI_FV_FILETYPE_ALL = 0x00;
inline constexpr uint8_t EFI_FV_FILETYPE_RAW = 0x01;
inline constexpr uint8_t EFI_FV_FILETYPE_FREEFORM = 0x02;
inline constexpr uint8_t EFI_FV_FILETYPE_DRIVER = 0x07;
inline constexpr uint8_t EFI_FV_FILETYPE_APPLICATION = 0x09;
inline constexpr uint8_t EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE = 0x0B;
inline constexpr uint8_t EFI_FV_FILETYPE_FFS_PAD = 0xF0;

inline constexpr uint8_t EFI_SECTION_ALL = 0x00;
inline constexpr uint8_t EFI_SECTION_COMPRESSION = 0x01;
inline constexpr uint8_t EFI_SECTION_GUID_DEFINED = 0x02;
inline constexpr uint8_t EFI_SECTION_PE32 = 0x10;
inline constexpr uint8_t EFI_SECTION_DXE_DEPEX = 0x13;
inline constexpr uint8_t EFI_SECTION_VERSION = 0x14;
inline constexpr uint8_t EFI_SECTION_USER_INTERFACE = 0x15;
inline constexpr uint8_t EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17;
inline constexpr uint8_t EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18;
inline constexpr uint8_t EFI_SECTION_RAW = 0x19;

struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID Guid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;
  using Self = EFI_FIRMWARE_VOLUME2_PROTOCOL;

  EFI_STATUS (*GetVolumeAttributes)(const Self* self, uint64_t* attributes);
  EFI_STATUS (*SetVolumeAttributes)(const Self* self, uint64_t* attributes);
  /// Both readers allocate the answer when `*buffer` is null.
  EFI_STATUS (*ReadFile)(const Self* self, const EFI_GUID* name, void** buffer, UINTN* size, uint8_t* fileType,
                         uint32_t* attributes, uint32_t* authentication);
  EFI_STATUS (*ReadSection)(const Self* self, const EFI_GUID* name, uint8_t sectionType, UINTN instance, void** buffer,
                            UINTN* size, uint32_t* authentication);
  void* WriteFile;
  EFI_STATUS (*GetNextFile)(const Self* self, void* key, uint8_t* fileType, EFI_GUID* name, uint32_t* attributes,
                            UINTN* size);
  uint32_t KeySize;
  EFI_HANDLE ParentHandle;
  void* GetInfo;
  void* SetInfo;
};
