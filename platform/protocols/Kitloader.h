// The driver installer, which the board's forms start: it downloads a driver package and the board's support files.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct KitloaderOs {
  const char* Name;
  /// Only the low byte counts, so 256 files bring it back to 0.
  uint64_t FileCount;
};
static_assert(sizeof(KitloaderOs) == 16);

inline constexpr size_t KitloaderOsSlots = 16;

struct KitloaderProtocol {
  static constexpr EFI_GUID Guid = "2E5158C7-6DF9-466E-8768-F2AF9B70F6FC"_guid;

  EFI_STATUS (*DownloadLanDriver)();
  /// `group` names the controller's element of the driver list, for example "sata".
  EFI_STATUS (*DownloadSataDriver)(const char* group);
  /// The operating systems offered so far in this boot; the first eight are always there.
  KitloaderOs Os[KitloaderOsSlots];
};
static_assert(offsetof(KitloaderProtocol, Os) == 16 && sizeof(KitloaderProtocol) == 16 + 16 * 16);

struct CopyDriverProtocol {
  static constexpr EFI_GUID Guid = "05384A33-5EFE-4723-9FA3-B7B46FED0D43"_guid;

  /// Copies the storage drivers of the support disc to a USB disk.
  EFI_STATUS (*Run)();
};

}  // namespace foyer
