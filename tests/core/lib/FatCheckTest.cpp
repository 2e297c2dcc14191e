#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "core/lib/FatCheck.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

/// A FAT volume's first sector and its FATs, made as they are read: each FAT entry comes from `Next` of its FAT and
/// cluster, and the rest of the volume is zeros.
struct Volume {
  uint16_t SectorSize = 512;
  uint8_t SectorsPerCluster = 1;
  uint8_t FatCount = 2;
  uint16_t ExtendedFlags = 0;
  /// Not 0 for a FAT12 or FAT16 volume, whose root folder lies in a fixed place.
  uint16_t RootEntryCount = 0;
  std::function<uint32_t(uint32_t fat, uint32_t cluster)> Next;

  static constexpr uint16_t ReservedSectors = 32;
  static constexpr uint32_t FatSectors = 1024;

  EFI_STATUS Read(uint64_t offset, MutableByteSpan into) const {
    for (size_t i = 0; i < into.size(); ++i) into[i] = ByteAt(offset + i);
    return EFI_SUCCESS;
  }

  uint8_t ByteAt(uint64_t at) const {
    const uint64_t fatStart = uint64_t{ReservedSectors} * SectorSize;
    const uint64_t fatBytes = uint64_t{FatSectors} * SectorSize;
    if (at < 64) return BootSector()[at];
    if (at < fatStart || at >= fatStart + FatCount * fatBytes) return 0;
    const uint32_t fat = static_cast<uint32_t>((at - fatStart) / fatBytes);
    const uint64_t inFat = (at - fatStart) % fatBytes;
    const uint32_t cluster = static_cast<uint32_t>(inFat / 4);
    const uint32_t entry = cluster < 2 ? 0x0FFFFFF8 : Next(fat, cluster);
    return static_cast<uint8_t>(entry >> (8 * (inFat % 4)));
  }

  std::array<uint8_t, 64> BootSector() const {
    std::array<uint8_t, 64> boot{};
    const auto put = [&boot](size_t at, auto value) { std::memcpy(&boot[at], &value, sizeof(value)); };
    put(11, SectorSize);
    put(13, SectorsPerCluster);
    put(14, ReservedSectors);
    put(16, FatCount);
    put(17, RootEntryCount);
    put(32, uint32_t{ReservedSectors + FatCount * FatSectors + 1'000'000});
    if (RootEntryCount != 0) {
      put(22, static_cast<uint16_t>(FatSectors));
    } else {
      put(36, FatSectors);
      put(40, ExtendedFlags);
      put(44, uint32_t{2});
    }
    return boot;
  }
};

/// A root folder of `clusters` clusters from cluster 2 on, each `stride` clusters after the one before.
std::function<uint32_t(uint32_t, uint32_t)> Chain(uint32_t clusters, uint32_t stride = 1) {
  return [=](uint32_t, uint32_t cluster) {
    return (cluster - 2) / stride + 1 < clusters && (cluster - 2) % stride == 0 ? cluster + stride : 0x0FFFFFFF;
  };
}

TEST(FatCheck, RefusesOnlyARootFolderThatRunsOnPastTheLongestThatFatAllows) {
  Machine pc;
  pc.StartFirmware();
  // A folder holds 65,536 entries of 32 bytes at most: 2 MiB of clusters.
  const auto loopsAt = [](uint32_t back) {
    return [back](uint32_t, uint32_t cluster) { return cluster == 4 ? back : cluster + 1; };
  };
  const auto firstFatLoops = [](uint32_t fat, uint32_t cluster) { return fat == 0 ? cluster : 0x0FFFFFFF; };
  const std::pair<Volume, EFI_STATUS> cases[] = {
      {{.Next = Chain(4096)}, EFI_SUCCESS},
      {{.Next = Chain(4096, 7)}, EFI_SUCCESS},
      {{.Next = Chain(4097)}, EFI_VOLUME_CORRUPTED},
      {{.SectorSize = 1024, .Next = Chain(2048)}, EFI_SUCCESS},
      {{.SectorSize = 2048, .SectorsPerCluster = 4, .Next = Chain(256)}, EFI_SUCCESS},
      {{.SectorSize = 4096, .Next = Chain(512, 3)}, EFI_SUCCESS},
      {{.SectorSize = 4096, .Next = Chain(513)}, EFI_VOLUME_CORRUPTED},
      {{.SectorSize = 4096, .SectorsPerCluster = 128, .Next = Chain(4)}, EFI_SUCCESS},
      {{.Next = loopsAt(2)}, EFI_VOLUME_CORRUPTED},
      {{.Next = loopsAt(3)}, EFI_VOLUME_CORRUPTED},
      {{.Next = firstFatLoops}, EFI_VOLUME_CORRUPTED},
      // Only the FAT that the flags name is in use.
      {{.ExtendedFlags = 0x81, .Next = firstFatLoops}, EFI_SUCCESS},
      {{.RootEntryCount = 512, .Next = loopsAt(2)}, EFI_SUCCESS},
  };
  for (const auto& [volume, expected] : cases) {
    EXPECT_EQ(
        CheckFatRootFolder([&volume](uint64_t offset, MutableByteSpan into) { return volume.Read(offset, into); }),
        expected)
        << volume.SectorSize << " bytes a sector, " << int{volume.SectorsPerCluster} << " a cluster";
  }
}

TEST(FatCheck, ReadsAVolumeThroughItsPartitionOrItsWholeDisk) {
  Machine pc;
  Disk& partitioned = pc.AddDisk(UsbStick());
  Disk& whole = pc.AddDisk({.Bus = DiskBus::Usb, .Layout = Partitioning::None, .Removable = true});
  Disk& sound = pc.AddDisk(UsbStick());
  partitioned.LoopRootFolder();
  whole.LoopRootFolder();
  pc.StartFirmware();
  EXPECT_EQ(CheckFatRootFolder(partitioned.VolumeHandle()), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(CheckFatRootFolder(whole.VolumeHandle()), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(CheckFatRootFolder(sound.VolumeHandle()), EFI_SUCCESS);
}

}  // namespace
}  // namespace foyer::test
