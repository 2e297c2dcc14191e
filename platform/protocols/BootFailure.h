// The board's count of failed boots, and the requests that the boot-failure notice leaves with it.
#pragma once

#include "platform/uefi/Base.h"

/// The protocol's interface is the record itself.
struct [[gnu::packed]] BootFailureRecord {
  static constexpr EFI_GUID Guid = "40922861-3E7C-428C-927F-170EA1DF1379"_guid;

  uint8_t Reserved0;
  uint8_t FailedBefore;
  /// Also makes the clock generator be programmed at save.
  uint8_t FailedRecently;
  uint8_t FailedRepeatedly;
  uint8_t Reserved4;
  uint8_t NoticePending;
  uint8_t EnterSetup;
};
static_assert(sizeof(BootFailureRecord) == 7 && offsetof(BootFailureRecord, EnterSetup) == 6);
