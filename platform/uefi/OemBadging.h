// The protocol through which a driver adds pictures of its own to the quiet-boot screen.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_OEM_BADGING_PROTOCOL {
  static constexpr EFI_GUID Guid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  /// Hands out one picture and advances `instance`; fails after the last. The caller frees `data`.
  EFI_STATUS (*GetImage)(EFI_OEM_BADGING_PROTOCOL* self, uint32_t* instance, uint32_t* format, uint8_t** data,
                         UINTN* size, uint32_t* alignment, UINTN* x, UINTN* y);
};
