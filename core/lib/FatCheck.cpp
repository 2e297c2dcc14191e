#include "core/lib/FatCheck.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>

#include "core/lib/ByteReader.h"
#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/DiskIo.h"

namespace foyer {
namespace {

/// The start of a FAT volume's first sector, as far as FAT32 lays it out.
struct [[gnu::packed]] FatBootSector {
  uint8_t Jump[3];
  char OemName[8];
  uint16_t BytesPerSector;
  uint8_t SectorsPerCluster;
  uint16_t ReservedSectors;
  uint8_t FatCount;
  /// 0 on FAT32, whose root folder is a chain of clusters like any other folder.
  uint16_t RootEntryCount;
  uint16_t TotalSectors16;
  uint8_t Media;
  /// 0 on FAT32.
  uint16_t FatSize16;
  uint16_t SectorsPerTrack;
  uint16_t Heads;
  uint32_t HiddenSectors;
  uint32_t TotalSectors32;
  uint32_t FatSize32;
  /// Bit 7: only one FAT is in use, the one that bits 0-3 name.
  uint16_t ExtendedFlags;
  uint16_t Version;
  uint32_t RootCluster;
};
static_assert(sizeof(FatBootSector) == 48 && offsetof(FatBootSector, BytesPerSector) == 11 &&
              offsetof(FatBootSector, FatSize16) == 22 && offsetof(FatBootSector, FatSize32) == 36 &&
              offsetof(FatBootSector, RootCluster) == 44);

constexpr uint16_t SingleFat = 0x80;
constexpr uint32_t ClusterMask = 0x0FFFFFFF;
/// From here on a FAT entry ends its chain, or marks a bad cluster that nothing may follow.
constexpr uint32_t EndOfChain = 0x0FFFFFF7;
constexpr uint32_t FirstCluster = 2;
constexpr size_t EntrySize = 32;

/// Where the root folder's chain is found, and how long it may be.
struct RootChain {
  uint64_t FatOffset;
  uint32_t SectorSize;
  uint32_t LastCluster;
  uint32_t First;
  size_t MostClusters;
};

/// Nothing when the sector is no FAT32 boot sector that makes sense.
std::optional<RootChain> FindRootChain(const FatBootSector& boot) {
  const uint32_t sectorSize = boot.BytesPerSector;
  const bool sensible = sectorSize >= 512 && sectorSize <= 4096 && std::has_single_bit(sectorSize) &&
                        std::has_single_bit(boot.SectorsPerCluster) && boot.ReservedSectors != 0 &&
                        boot.FatCount != 0 && boot.RootEntryCount == 0 && boot.FatSize16 == 0 && boot.FatSize32 != 0;
  if (!sensible) return std::nullopt;
  const uint64_t totalSectors = boot.TotalSectors16 != 0 ? boot.TotalSectors16 : boot.TotalSectors32;
  const uint64_t dataStart = boot.ReservedSectors + uint64_t{boot.FatCount} * boot.FatSize32;
  if (totalSectors <= dataStart) return std::nullopt;
  const uint64_t clusters = (totalSectors - dataStart) / boot.SectorsPerCluster;
  // A FAT too small for its clusters ends where it does.
  const uint64_t entries = uint64_t{boot.FatSize32} * sectorSize / sizeof(uint32_t);
  const uint64_t lastCluster = std::min({clusters + 1, entries - 1, uint64_t{ClusterMask}});
  const uint32_t fat = (boot.ExtendedFlags & SingleFat) != 0 && (boot.ExtendedFlags & 0x0F) < boot.FatCount
                           ? boot.ExtendedFlags & 0x0F
                           : 0;
  const size_t clusterSize = size_t{sectorSize} * boot.SectorsPerCluster;
  return RootChain{.FatOffset = (boot.ReservedSectors + uint64_t{fat} * boot.FatSize32) * sectorSize,
                   .SectorSize = sectorSize,
                   .LastCluster = static_cast<uint32_t>(lastCluster),
                   .First = boot.RootCluster & ClusterMask,
                   .MostClusters = (MaximumFolderEntries * EntrySize + clusterSize - 1) / clusterSize};
}

/// Reads the FAT a sector at a time, keeping the last sector read.
class FatEntries {
 public:
  FatEntries(VolumeReader read, const RootChain& chain, Buffer sector)
      : read_(read), chain_(chain), sector_(std::move(sector)) {}

  Result<uint32_t> Next(uint32_t cluster) {
    const uint64_t offset = chain_.FatOffset + uint64_t{cluster} * sizeof(uint32_t);
    const uint64_t sectorStart = offset - offset % chain_.SectorSize;
    if (sectorStart != held_) {
      held_ = UINT64_MAX;
      TRY(read_(sectorStart, sector_));
      held_ = sectorStart;
    }
    return TRY(ReadAt<uint32_t>(sector_, offset - sectorStart)) & ClusterMask;
  }

 private:
  VolumeReader read_;
  const RootChain& chain_;
  Buffer sector_;
  uint64_t held_ = UINT64_MAX;
};

}  // namespace

EFI_STATUS CheckFatRootFolder(VolumeReader read) {
  uint8_t first[512];
  if (Failed(read(0, first))) return EFI_SUCCESS;
  const auto boot = ReadAt<FatBootSector>(first);
  const auto chain = boot ? FindRootChain(*boot) : std::nullopt;
  if (!chain) return EFI_SUCCESS;
  auto sector = Buffer::WithSize(chain->SectorSize);
  if (!sector) return EFI_SUCCESS;

  FatEntries fat(read, *chain, std::move(*sector));
  uint32_t cluster = chain->First;
  for (size_t held = 1; held <= chain->MostClusters; ++held) {
    // A chain that leaves the volume is the driver's to refuse.
    if (cluster < FirstCluster || cluster > chain->LastCluster) return EFI_SUCCESS;
    const auto next = fat.Next(cluster);
    if (!next || *next >= EndOfChain) return EFI_SUCCESS;
    cluster = *next;
  }
  return EFI_VOLUME_CORRUPTED;
}

EFI_STATUS CheckFatRootFolder(EFI_HANDLE volume) {
  auto* disk = HandleProtocol<EFI_DISK_IO_PROTOCOL>(volume);
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
  if (disk == nullptr || blocks == nullptr || blocks->Media == nullptr) return EFI_SUCCESS;
  const uint32_t media = blocks->Media->MediaId;
  const EFI_STATUS status = CheckFatRootFolder([disk, media](uint64_t offset, MutableByteSpan into) {
    return disk->ReadDisk(disk, media, offset, into.size(), into.data());
  });
  if (Failed(status)) DebugPrint("files: a FAT volume's root folder leads back into itself; it stays closed\n");
  return status;
}

}  // namespace foyer
