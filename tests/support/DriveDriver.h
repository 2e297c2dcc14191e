// A stand-in for the driver of a drive, which names it the way a disk driver passes on a drive's model.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/ComponentName.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {

/// Names the drive that it manages, padded with blanks as a drive's model often is.
struct DriveDriver : EFI_COMPONENT_NAME2_PROTOCOL {
  std::u16string Name;

  explicit DriveDriver(std::u16string name)
      : EFI_COMPONENT_NAME2_PROTOCOL{.GetControllerName = GiveName, .SupportedLanguages = "en-US"},
        Name(std::move(name)) {}

  /// Call it from firmware code, once the drive is there.
  void Manage(const Disk& disk) {
    EFI_HANDLE self = *InstallProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(*this);
    void* blocks = nullptr;
    ASSERT_EQ(gBootServices->OpenProtocol(disk.DriveHandle(), &EFI_BLOCK_IO_PROTOCOL::Guid, &blocks, self,
                                          disk.DriveHandle(), EFI_OPEN_PROTOCOL_BY_DRIVER),
              EFI_SUCCESS);
  }

  static EFI_STATUS GiveName(Self* self, EFI_HANDLE, EFI_HANDLE child, const CHAR8*, const CHAR16** name) {
    if (child != nullptr) return EFI_UNSUPPORTED;
    *name = static_cast<DriveDriver*>(self)->Name.c_str();
    return EFI_SUCCESS;
  }
};

}  // namespace foyer::test
