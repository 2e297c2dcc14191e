// The HII database, which holds every driver's package lists.
#pragma once

#include "platform/uefi/Hii.h"

inline constexpr UINTN EFI_HII_DATABASE_NOTIFY_NEW_PACK = 1;
inline constexpr UINTN EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 2;
inline constexpr UINTN EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 4;
inline constexpr UINTN EFI_HII_DATABASE_NOTIFY_ADD_PACK = 8;

using EFI_HII_DATABASE_NOTIFY = EFI_STATUS (*)(uint8_t packageType, const EFI_GUID* packageGuid,
                                               const EFI_HII_PACKAGE_HEADER* package, EFI_HII_HANDLE handle,
                                               UINTN notifyType);

struct EFI_HII_DATABASE_PROTOCOL {
  static constexpr EFI_GUID Guid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
  using Self = EFI_HII_DATABASE_PROTOCOL;

  EFI_STATUS (*NewPackageList)(const Self* self, const EFI_HII_PACKAGE_LIST_HEADER* list, EFI_HANDLE driver,
                               EFI_HII_HANDLE* handle);
  EFI_STATUS (*RemovePackageList)(const Self* self, EFI_HII_HANDLE handle);
  EFI_STATUS (*UpdatePackageList)(const Self* self, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* list);
  /// `size` counts bytes.
  EFI_STATUS (*ListPackageLists)(const Self* self, uint8_t packageType, const EFI_GUID* packageGuid, UINTN* size,
                                 EFI_HII_HANDLE* handles);
  EFI_STATUS (*ExportPackageLists)(const Self* self, EFI_HII_HANDLE handle, UINTN* size,
                                   EFI_HII_PACKAGE_LIST_HEADER* buffer);
  EFI_STATUS (*RegisterPackageNotify)(const Self* self, uint8_t packageType, const EFI_GUID* packageGuid,
                                      EFI_HII_DATABASE_NOTIFY notify, UINTN notifyType, EFI_HANDLE* registration);
  EFI_STATUS (*UnregisterPackageNotify)(const Self* self, EFI_HANDLE registration);
  void* FindKeyboardLayouts;
  void* GetKeyboardLayout;
  void* SetKeyboardLayout;
  EFI_STATUS (*GetPackageListHandle)(const Self* self, EFI_HII_HANDLE handle, EFI_HANDLE* driver);
};
