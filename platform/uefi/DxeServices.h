// The services of the driver execution phase, found among the configuration tables.
#pragma once

#include "platform/uefi/SystemTable.h"

struct EFI_DXE_SERVICES {
  static constexpr EFI_GUID Guid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

  EFI_TABLE_HEADER Hdr;
  void* MemoryAndIoSpaceServices[13];
  EFI_STATUS (*Dispatch)();
  EFI_STATUS (*Schedule)(EFI_HANDLE volume, const EFI_GUID* driver);
  EFI_STATUS (*Trust)(EFI_HANDLE volume, const EFI_GUID* driver);
  EFI_STATUS (*ProcessFirmwareVolume)(const void* volume, UINTN size, EFI_HANDLE* handle);
};
