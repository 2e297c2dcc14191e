// What the board finds out about its processor, in the order of its own record.
#pragma once

#include "platform/uefi/Base.h"

/// The protocol's interface is the record itself.
struct [[gnu::packed]] BoardSetupInfoRecord {
  static constexpr EFI_GUID Guid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  uint8_t Reserved0;
  uint8_t MaximumRatio;
  uint8_t HasTurbo;
  uint8_t CoreCount;
  uint8_t HasVirtualization;
  uint8_t HasHyperThreading;
  uint8_t HasGraphics;
  uint8_t Reserved7[2];
  uint8_t IsUnlocked;
  uint8_t TurboRatioLimits[3];
  uint8_t MinimumRatio;
  uint8_t MaximumCacheRatio;
};
static_assert(sizeof(BoardSetupInfoRecord) == 15 && offsetof(BoardSetupInfoRecord, IsUnlocked) == 9 &&
              offsetof(BoardSetupInfoRecord, MaximumCacheRatio) == 14);
