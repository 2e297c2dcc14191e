// The processor driver's description of the processor: its name, clock and caches.
#pragma once

#include "platform/uefi/Base.h"

struct CpuCacheEntry {
  static constexpr uint8_t LastLevel = 3;

  /// 0 ends the list.
  uint8_t Present;
  uint8_t Level;
  uint8_t Reserved0[2];
  uint16_t SizeKb;
  uint8_t Reserved1[2];
};
static_assert(sizeof(CpuCacheEntry) == 8 && offsetof(CpuCacheEntry, SizeKb) == 4);

struct CpuInfoRecord {
  uint8_t Reserved0[16];
  /// ASCII, ended by a zero.
  const char* Name;
  uint8_t Reserved1[8];
  uint32_t FrequencyMhz;
  uint8_t Reserved2[12];
  const CpuCacheEntry* Caches;
};
static_assert(offsetof(CpuInfoRecord, Name) == 16 && offsetof(CpuInfoRecord, FrequencyMhz) == 32 &&
              offsetof(CpuInfoRecord, Caches) == 48);

struct CpuInfoProtocol {
  static constexpr EFI_GUID Guid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

  EFI_STATUS (*GetInfo)(CpuInfoProtocol* self, UINTN processor, CpuInfoRecord** record);
};
