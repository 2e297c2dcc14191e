// The board's collector of what its SATA disks say about themselves, which the board screens show.
#pragma once

#include "platform/uefi/Base.h"

struct SataDiskInfoProtocol {
  static constexpr EFI_GUID Guid = "FE0DB1E7-D9E3-4311-9B0D-D7BEAECF30A9"_guid;
  using Self = SataDiskInfoProtocol;

  void* Reserved;
  /// Null until collected.
  void* Data;
  EFI_STATUS (*Collect)(Self* self, void** data);
};
static_assert(offsetof(SataDiskInfoProtocol, Data) == 8 && offsetof(SataDiskInfoProtocol, Collect) == 16);
