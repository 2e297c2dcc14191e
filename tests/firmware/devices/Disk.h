// A drive with at most one partition, and the protocols that real firmware puts on both.
#pragma once

#include "tests/firmware/devices/FileSystem.h"

namespace foyer::test {

enum class DiskBus { Sata, Usb, Nvme };
enum class Partitioning {
  Gpt,
  Mbr,
  Cd,
  /** The file system lies on the whole drive. */ None,
  /** No file system at all. */ Blank,
  /** A partition in a format that no driver reads. */ Unformatted
};

struct DiskOptions {
  DiskBus Bus = DiskBus::Sata;
  Partitioning Layout = Partitioning::Gpt;
  std::string Model = "Test Disk";
  std::string Serial = "SN0001";
  /// What a USB drive says it is.
  uint16_t UsbVendor = 0x1209;
  uint16_t UsbProduct = 0x5742;
  uint64_t Size = uint64_t{64} << 30;
  bool Removable = false;
};

inline DiskOptions UsbStick(std::string model = "Test Stick") {
  return {.Bus = DiskBus::Usb,
          .Layout = Partitioning::Mbr,
          .Model = std::move(model),
          .Size = uint64_t{8} << 30,
          .Removable = true};
}

inline constexpr std::u16string_view DefaultLoaderPath = u"\\EFI\\BOOT\\BOOTX64.EFI";

class Disk : public FileSystem {
 public:
  /// Disks are numbered as they are added. The number is the port, and part of the partition's signature.
  Disk(DiskOptions options, uint8_t number);
  ~Disk();

  /// Device paths, with their end nodes: of the drive, of its file system, and of a file there.
  Bytes DrivePath() const;
  Bytes VolumePath() const;
  Bytes FilePath(std::u16string_view file = DefaultLoaderPath) const;
  /// The short form that begins at the partition node, as operating systems write it into their boot options.
  Bytes ShortFilePath(std::u16string_view file = DefaultLoaderPath) const;

  /// Null while it is unplugged or without power.
  EFI_HANDLE DriveHandle() const;
  EFI_HANDLE VolumeHandle() const;

  void Unplug();
  void Plug();

  /// Makes the volume FAT32 on the disk, with its root folder's chain of clusters leading back to itself: both FATs'
  /// entry for the root cluster name the root cluster. The firmware's FAT driver never comes back from opening it.
  Disk& LoopRootFolder();

  // For the other parts of the firmware.
  void PowerOn();
  void PowerOff();

 private:
  struct Device;

  Bytes PartitionNode() const;

  DiskOptions options_;
  uint8_t number_;
  /// The first bytes of the volume, as its file system keeps them.
  Bytes volumeStart_;
  bool powered_ = false;
  std::unique_ptr<Device> device_;
};

}  // namespace foyer::test
