// The board's collector of what its SATA disks say about themselves, which the board screens show.
#pragma once

#include "platform/uefi/Base.h"

struct SataDiskInfoProtocol {
  static constexpr EFI_GUID Guid = "FE0DB1E7-D9E3-4311-9B0D-D7BEAECF30A9"_guid;
  using Self = SataDiskInfoProtocol;
  /// A new ASCII text about one disk, which the caller frees.
  using TextOf = EFI_STATUS (*)(const void* disk, char** text);

  /// How many disks were collected, and the collector's list of them; both handed back to `FindDisk`.
  uint32_t Count;
  /// Null until collected.
  void* List;
  EFI_STATUS (*Collect)(Self* self, void** list);
  /// The disk at a port of the controller at bus, device and function, whose data stays the collector's. The two
  /// selectors are the board's own numbers of a port and of a drive on it.
  EFI_STATUS (*FindDisk)(uint32_t count, uint64_t list, uint8_t bus, uint8_t device, uint8_t function, uint8_t port,
                         uint8_t drive, const void** disk);
  TextOf Model;
  TextOf SerialNumber;
  TextOf Size;
  TextOf UdmaMode;
  TextOf MaximumSpeed;
  TextOf SmartState;
};
static_assert(offsetof(SataDiskInfoProtocol, List) == 8 && offsetof(SataDiskInfoProtocol, Collect) == 16 &&
              offsetof(SataDiskInfoProtocol, FindDisk) == 24 && offsetof(SataDiskInfoProtocol, SmartState) == 72);

/// The part of a disk's data that its readers look at.
struct [[gnu::packed]] SataDiskRecordHead {
  uint8_t Reserved[524];
  /// Not 0 when the disk gives no size to show.
  uint32_t SizeUnknown;
};
static_assert(offsetof(SataDiskRecordHead, SizeUnknown) == 524);
