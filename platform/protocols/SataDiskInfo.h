// The board's collector of what its SATA disks say about themselves, which the board screens show.
#pragma once

#include "platform/uefi/Base.h"

/// One disk as the collector describes it. Only the collector looks inside.
struct SataDiskData;

struct SataDiskInfoProtocol {
  static constexpr EFI_GUID Guid = "FE0DB1E7-D9E3-4311-9B0D-D7BEAECF30A9"_guid;

  /// The disks collected once for the board's screens; zero and null until then.
  uint32_t Count;
  SataDiskData** List;
  /// Collects the disks attached now into a new list of `*count` entries, which the caller frees (the entries, then the
  /// list). Collecting into `Count` and `List` keeps the result for everyone.
  EFI_STATUS (*Collect)(uint32_t* count, SataDiskData*** list);
  /// The disk at a place of a list: `port` is the AHCI port and `drive` the IDE channel times 16 plus the drive; the
  /// mode not asked for is 0xF0.
  EFI_STATUS (*FindDisk)(uint32_t count, SataDiskData** list, uint8_t bus, uint8_t device, uint8_t function,
                         uint8_t port, uint8_t drive, SataDiskData** disk);
  /// Each of these answers a new ASCII text, which the caller frees.
  EFI_STATUS (*GetModel)(SataDiskData* disk, CHAR8** text);
  EFI_STATUS (*GetSerialNumber)(SataDiskData* disk, CHAR8** text);
  EFI_STATUS (*GetSize)(SataDiskData* disk, CHAR8** text);
  EFI_STATUS (*GetUdmaMode)(SataDiskData* disk, CHAR8** text);
  EFI_STATUS (*GetMaximumSpeed)(SataDiskData* disk, CHAR8** text);
  EFI_STATUS (*GetSmartState)(SataDiskData* disk, CHAR8** text);
};
static_assert(offsetof(SataDiskInfoProtocol, List) == 8 && offsetof(SataDiskInfoProtocol, Collect) == 16 &&
              offsetof(SataDiskInfoProtocol, FindDisk) == 24 && offsetof(SataDiskInfoProtocol, GetModel) == 32 &&
              offsetof(SataDiskInfoProtocol, GetSmartState) == 72);

/// The selector of the mode that a lookup does not use.
inline constexpr uint8_t SataUnusedSelector = 0xF0;

/// The part of a disk's data that its readers look at.
struct [[gnu::packed]] SataDiskRecordHead {
  uint8_t Reserved[524];
  /// Not 0 when the disk gives no size to show.
  uint32_t SizeUnknown;
};
static_assert(offsetof(SataDiskRecordHead, SizeUnknown) == 524);
