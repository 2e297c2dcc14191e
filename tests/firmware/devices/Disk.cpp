/*
 * Emulates a drive with up to one partition by installing handles and protocols on them. Plug does
 * the work: it takes the leading bytes of the drive and of the volume, wraps each in a Blocks
 * object that answers reads from memory, and adds the protocols of the chosen bus. PartitionNode
 * decides whether there is a partition, and the device paths, the partition table and the
 * partition's size follow from it. The protocols point back into the Disk and its Device, so both
 * must stay in place while a handle is in use. LoopRootFolder has to run before Plug, because Plug
 * copies the volume's bytes.
 */
#include "tests/firmware/devices/Disk.h"

#include "platform/uefi/BlockIo.h"
#include "platform/uefi/DiskInfo.h"
#include "platform/uefi/DiskIo.h"
#include "platform/uefi/UsbIo.h"
#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Pool.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

constexpr uint32_t SectorSize = 512;
constexpr uint32_t CdSectorSize = 2048;
// In 512-byte sectors. As many sectors stay free behind the partition as in front of it, which is
// why sizes below lose twice this number.
constexpr EFI_LBA PartitionStart = 2048;
constexpr EFI_GUID SystemPartitionType = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B"_guid;
// The low digits of the first field are zero to leave room for the disk's number, which
// PartitionNode adds.
constexpr EFI_GUID FirstPartitionGuid = "D15C0000-6A4E-4C1B-9B77-0F3E5A2D8C41"_guid;

struct [[gnu::packed]] MbrEntry {
  uint8_t Active, FirstChs[3], Type, LastChs[3];
  uint32_t Start, Size;
};

struct [[gnu::packed]] MasterBootRecord {
  uint8_t Code[440];
  uint32_t DiskSignature;
  uint16_t Reserved;
  MbrEntry Entries[4];
  uint16_t Signature = 0xAA55;
};

// One sector long: 92 bytes of header and 420 of padding. The padding puts whatever is packed
// behind it at sector 2, where EntriesLba points.
struct [[gnu::packed]] GptHeader {
  char Signature[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
  uint32_t Revision = 0x10000, HeaderSize = 92, HeaderCrc = 0, Reserved = 0;
  EFI_LBA MyLba = 1, AlternateLba = 0, FirstUsable = PartitionStart, LastUsable = 0;
  EFI_GUID DiskGuid{};
  EFI_LBA EntriesLba = 2;
  uint32_t EntryCount = 128, EntrySize = 128, EntriesCrc = 0;
  uint8_t Padding[420] = {};
};

// The reply is counted in 16-bit words. Capabilities begins at word 47 and Sectors lies at word
// 100, so word n of the middle part is Capabilities[n - 47].
struct [[gnu::packed]] AtaIdentity {
  uint16_t Configuration, Obsolete[9];
  char Serial[20];
  uint16_t Retired[3];
  char Firmware[8], Model[40];
  uint16_t Capabilities[53];
  uint64_t Sectors;
  uint16_t Rest[152];
};
/// The first sector of a FAT32 volume of 4 KiB clusters, with two FATs and the root folder's chain at cluster 2.
struct [[gnu::packed]] FatBootSector {
  uint8_t Jump[3] = {0xEB, 0x58, 0x90};
  char OemName[8] = {'T', 'E', 'S', 'T', ' ', 'F', 'A', 'T'};
  uint16_t BytesPerSector = SectorSize;
  uint8_t SectorsPerCluster = 8;
  uint16_t ReservedSectors;
  uint8_t FatCount = 2;
  uint16_t RootEntryCount = 0, TotalSectors16 = 0;
  uint8_t Media = 0xF8;
  uint16_t FatSize16 = 0, SectorsPerTrack = 63, Heads = 255;
  uint32_t HiddenSectors = 0, TotalSectors, FatSize;
  uint16_t ExtendedFlags = 0, Version = 0;
  uint32_t RootCluster;
  // The fields above take 48 bytes and the signature 2, so this fills the sector up to 512.
  uint8_t Rest[SectorSize - 48 - 2] = {};
  uint16_t Signature = 0xAA55;
};

// The tables are laid out by packing these structures one behind the other, so a wrong size would
// shift everything that follows.
static_assert(sizeof(FatBootSector) == SectorSize && sizeof(MasterBootRecord) == SectorSize &&
              sizeof(GptHeader) == SectorSize && sizeof(AtaIdentity) == SectorSize);

/// Padded with blanks, and with the two characters of each word swapped.
void PutAtaText(std::span<char> field, std::string_view text) {
  // Flipping the lowest bit of the index swaps neighbours: "SN0001" is stored as "NS0010". The
  // field needs an even length, or the last character would land behind it. Longer text is cut
  // off.
  for (size_t i = 0; i < field.size(); ++i) field[i ^ 1] = i < text.size() ? text[i] : ' ';
}

/// A protocol that knows the object behind it.
template <typename Protocol, typename Owner>
struct Bound : Protocol {
  Owner* Behind;
  // Valid only for a pointer to the protocol inside a Bound object. That object itself has to be
  // installed, not a copy of its protocol part, or the cast would read Behind from foreign memory.
  static Owner& Of(Protocol* self) { return *static_cast<Bound*>(self)->Behind; }
};

/// Read-only blocks: the given first bytes, and zeros behind them.
class Blocks {
 public:
  // All members are set before the body runs, so the protocols can be completed and installed
  // here. The first Install creates the handle, and the other two add to that same handle.
  Blocks(EFI_BLOCK_IO_MEDIA media, Bytes start, Bytes path)
      : media_(media), start_(std::move(start)), path_(std::move(path)) {
    blockIo_.Media = &media_;
    blockIo_.Reset = [](auto*, BOOLEAN) { return EFI_SUCCESS; };
    blockIo_.ReadBlocks = ReadBlocks;
    blockIo_.WriteBlocks = [](auto*, uint32_t, EFI_LBA, UINTN, const void*) { return EFI_WRITE_PROTECTED; };
    blockIo_.FlushBlocks = [](auto*) { return EFI_SUCCESS; };
    diskIo_.ReadDisk = [](EFI_DISK_IO_PROTOCOL* self, uint32_t, uint64_t offset, UINTN size, void* buffer) {
      return DiskIo::Of(self).Read(offset, size, buffer);
    };
    diskIo_.WriteDisk = [](auto*, uint32_t, uint64_t, UINTN, const void*) { return EFI_WRITE_PROTECTED; };
    Handle = The<Handles>().Install(nullptr, *AsPath(path_));
    The<Handles>().Install(Handle, blockIo_);
    The<Handles>().Install(Handle, diskIo_);
  }
  // A copy's protocols would still point to the media and the owner of the original.
  Blocks(const Blocks&) = delete;

  EFI_HANDLE Handle;

 private:
  using BlockIo = Bound<EFI_BLOCK_IO_PROTOCOL, Blocks>;
  using DiskIo = Bound<EFI_DISK_IO_PROTOCOL, Blocks>;

  EFI_STATUS Read(uint64_t offset, size_t size, void* buffer) const {
    // LastBlock is the number of the last block, not the count, hence the one added. A read may
    // end exactly at the end of the medium.
    if (offset + size > (media_.LastBlock + 1) * media_.BlockSize) return EFI_INVALID_PARAMETER;
    // Zeros go in first, then whatever part of the stored bytes the range touches. With 1072
    // stored bytes, a read of 512 at offset 1024 gets 48 of them and 464 zeros.
    std::memset(buffer, 0, size);
    if (offset < start_.size()) std::memcpy(buffer, &start_[offset], std::min(size, start_.size() - offset));
    return EFI_SUCCESS;
  }

  // Checks what is particular to whole blocks, then turns the block number into a byte offset:
  // block 4 of 512 bytes is offset 2048. Read checks the range for both protocols.
  static EFI_STATUS ReadBlocks(EFI_BLOCK_IO_PROTOCOL* self, uint32_t mediaId, EFI_LBA block, UINTN size, void* buffer) {
    if (mediaId != self->Media->MediaId) return EFI_MEDIA_CHANGED;
    if (size % self->Media->BlockSize != 0) return EFI_BAD_BUFFER_SIZE;
    return BlockIo::Of(self).Read(block * self->Media->BlockSize, size, buffer);
  }

  EFI_BLOCK_IO_MEDIA media_;
  Bytes start_;
  Bytes path_;
  BlockIo blockIo_{{}, this};
  DiskIo diskIo_{{}, this};
};

// Identify needs only the options, but WhichPort also needs the port, so it casts to this type
// instead of using Of.
struct DiskInfo : Bound<EFI_DISK_INFO_PROTOCOL, const DiskOptions> {
  uint8_t Port;
};
using UsbIo = Bound<EFI_USB_IO_PROTOCOL, const DiskOptions>;

// Answers with one sector built from the options. The sector count is in units of 512 bytes even
// for a CD, whose block protocol uses 2048.
EFI_STATUS Identify(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size) {
  const DiskOptions& options = DiskInfo::Of(self);
  AtaIdentity identity{.Configuration = static_cast<uint16_t>(options.Layout == Partitioning::Cd ? 0x8580 : 0x0040),
                       .Sectors = options.Size / SectorSize};
  // 28-bit and 48-bit sector counts, and the command-set word that says the drive has the second.
  identity.Capabilities[60 - 47] = static_cast<uint16_t>(std::min<uint64_t>(identity.Sectors, 0x0FFFFFFF));
  // The upper half of the same capped count. A drive of 64 GiB has 0x8000000 sectors, so word 60
  // is 0 and word 61 is 0x800.
  identity.Capabilities[61 - 47] = static_cast<uint16_t>(std::min<uint64_t>(identity.Sectors, 0x0FFFFFFF) >> 16);
  identity.Capabilities[83 - 47] = 1u << 10;
  PutAtaText(identity.Serial, options.Serial);
  PutAtaText(identity.Firmware, "1.0");
  PutAtaText(identity.Model, options.Model);
  // The caller's size is taken out as the room for CopyOut and replaced by the full size of the
  // reply, so the caller learns that size whatever CopyOut returns.
  UINTN room = std::exchange(*size, sizeof(identity));
  return CopyOut(Pack(identity), &room, data);
}

// Reports the same port, and the same 0xFFFF for the multiplier, as the SATA node in DriveNodes.
// The two must agree for code that compares them.
EFI_STATUS WhichPort(EFI_DISK_INFO_PROTOCOL* self, uint32_t* port, uint32_t* multiplierPort) {
  *port = static_cast<DiskInfo*>(self)->Port;
  *multiplierPort = 0xFFFF;
  return EFI_SUCCESS;
}

// Only the function table. Identify and WhichPort work once Plug has put it into a DiskInfo with
// the options and the port.
EFI_DISK_INFO_PROTOCOL AhciDrive() {
  return {
      .Interface = EFI_DISK_INFO_AHCI_INTERFACE_GUID,
      .Inquiry = [](auto*, void*, uint32_t*) { return EFI_NOT_FOUND; },
      .Identify = Identify,
      .WhichIde = WhichPort,
  };
}

// The device descriptor hands out these indexes and the string function looks them up, so both
// sides use the same names.
enum UsbString : uint8_t { ProductString = 2, SerialString = 3 };

// Functions that are not listed stay null, so code under test that starts to call another one
// needs it added here. Plug binds the table to the options, from which the identifiers and strings
// come.
EFI_USB_IO_PROTOCOL MassStorage() {
  return {
      .UsbGetDeviceDescriptor =
          [](EFI_USB_IO_PROTOCOL* self, EFI_USB_DEVICE_DESCRIPTOR* descriptor) {
            const DiskOptions& options = UsbIo::Of(self);
            *descriptor = {.Length = sizeof(*descriptor),
                           .DescriptorType = 1,
                           .IdVendor = options.UsbVendor,
                           .IdProduct = options.UsbProduct,
                           .StrProduct = ProductString,
                           .StrSerialNumber = SerialString,
                           .NumConfigurations = 1};
            return EFI_SUCCESS;
          },
      .UsbGetInterfaceDescriptor =
          [](auto*, EFI_USB_INTERFACE_DESCRIPTOR* descriptor) {
            *descriptor = {.Length = sizeof(*descriptor),
                           .DescriptorType = 4,
                           .InterfaceClass = 8,
                           .InterfaceSubClass = 6,
                           .InterfaceProtocol = 0x50};
            return EFI_SUCCESS;
          },
      .UsbGetStringDescriptor =
          [](EFI_USB_IO_PROTOCOL* self, uint16_t, uint8_t index, CHAR16** text) {
            // Each call makes a new copy in the pool, in UTF-16, and a failed allocation is
            // reported as such.
            if (index != ProductString && index != SerialString) return EFI_NOT_FOUND;
            *text = The<Pool>().Duplicate(
                tools::FromUtf8(index == ProductString ? UsbIo::Of(self).Model : UsbIo::Of(self).Serial));
            return *text != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
          },
      .UsbGetSupportedLanguages =
          [](auto*, uint16_t** languages, uint16_t* size) {
            // Static because the caller gets a pointer to it that outlives the call. The size
            // returned with it is in bytes, so one language gives 2.
            static uint16_t english = 0x409;
            *languages = &english;
            *size = sizeof(english);
            return EFI_SUCCESS;
          },
  };
}

// The nodes from the PCI root down to the drive. The disk's number keeps drives of one bus apart:
// it is the port for USB and SATA, while NVMe passes it to PciNodes and always uses namespace 1.
Bytes DriveNodes(DiskBus bus, uint8_t port) {
  if (bus == DiskBus::Usb) return Join({PciNodes(0x14, 0), PathNode(USB_DEVICE_PATH{.ParentPortNumber = port})});
  if (bus == DiskBus::Nvme) return Join({PciNodes(0x1C, port), PathNode(NVME_NAMESPACE_DEVICE_PATH{.NamespaceId = 1})});
  return Join(
      {PciNodes(0x1F, 2), PathNode(SATA_DEVICE_PATH{.HBAPortNumber = port, .PortMultiplierPortNumber = 0xFFFF})});
}

/// The sectors that describe the partition; checksums are left out.
Bytes PartitionTable(const Bytes& partitionNode) {
  // No partition, or a node that is not a hard drive's, gives no bytes, and the drive then reads
  // as zeros.
  const auto node = partitionNode.empty() ? std::nullopt : NodeAs<HARDDRIVE_DEVICE_PATH>(partitionNode);
  if (!node) return {};
  // The disk signature comes from the node, so that the signature in the device path is also the
  // one found in sector 0.
  if (node->MBRType == MBR_TYPE_PCAT) {
    const MbrEntry fat{
        .Active = 0x80, .Type = 0x0C, .Start = PartitionStart, .Size = static_cast<uint32_t>(node->PartitionSize)};
    return Pack(MasterBootRecord{.DiskSignature = Unpack<uint32_t>(node->Signature), .Entries = {fat}});
  }
  // The last sector is inclusive. A 64 GiB drive has a partition of 134213632 sectors, which ends
  // at 2048 + 134213632 - 1 = 134215679.
  const EFI_LBA last = PartitionStart + node->PartitionSize - 1;
  const MasterBootRecord protective{.Entries = {{.Type = 0xEE, .Start = 1, .Size = UINT32_MAX}}};
  // The order is the layout on the disk: sector 0, sector 1, then the first 48 bytes of entry 1 at
  // offset 1024. The rest of that entry and the other 127 entries read as zeros from Blocks.
  return Pack(protective, GptHeader{.LastUsable = last}, SystemPartitionType, node->Signature, PartitionStart, last);
}

}  // namespace

// Made anew by each Plug that has power. It outlives Unplug and goes at the next Plug or PowerOff,
// so that having a Device does not mean being plugged in.
struct Disk::Device {
  std::optional<Blocks> Drive, Partition;
  DiskInfo Info;
  UsbIo Usb;
};

Disk::Disk(DiskOptions options, uint8_t number) : options_(std::move(options)), number_(number) {
  ReadOnly = options_.Layout == Partitioning::Cd;
  Capacity = options_.Size;
}

// Defined here because the unique_ptr needs the complete Device to delete it.
Disk::~Disk() = default;

// The one place that decides whether there is a partition: an empty result means that the volume,
// if any, is the drive itself.
Bytes Disk::PartitionNode() const {
  if (options_.Layout == Partitioning::Cd)
    return PathNode(CDROM_DEVICE_PATH{.PartitionStart = 32, .PartitionSize = 1024});
  if (options_.Layout == Partitioning::None || options_.Layout == Partitioning::Blank) return {};
  // An unformatted partition is still a regular GPT partition. Only its file system is left out,
  // in Plug.
  const bool gpt = options_.Layout != Partitioning::Mbr;
  // An 8 GiB stick has 16777216 sectors, so its partition has 16777216 - 4096 = 16773120. The
  // drive must be larger than 2 MiB, or the subtraction leaves nothing or wraps.
  HARDDRIVE_DEVICE_PATH node{.PartitionNumber = 1,
                             .PartitionStart = PartitionStart,
                             .PartitionSize = options_.Size / SectorSize - 2 * PartitionStart,
                             .MBRType = gpt ? MBR_TYPE_EFI_PARTITION_TABLE_HEADER : MBR_TYPE_PCAT,
                             .SignatureType = gpt ? SIGNATURE_TYPE_GUID : SIGNATURE_TYPE_MBR};
  // Disk 2 gets 0xD15C0002 in the first field. An MBR signature is just the first four bytes,
  // which are that field, so the number keeps disks apart in both formats.
  EFI_GUID signature = FirstPartitionGuid;
  signature.Data1 += number_;
  std::memcpy(node.Signature, &signature, gpt ? sizeof(signature) : sizeof(uint32_t));
  return PathNode(node);
}

Bytes Disk::DrivePath() const { return MakePath({DriveNodes(options_.Bus, number_)}); }

// Without a partition the node is empty and this equals DrivePath, just as VolumeHandle then
// equals DriveHandle.
Bytes Disk::VolumePath() const { return MakePath({DriveNodes(options_.Bus, number_), PartitionNode()}); }

Bytes Disk::FilePath(std::u16string_view file) const {
  return MakePath({DriveNodes(options_.Bus, number_), PartitionNode(), FileNode(file)});
}

Bytes Disk::ShortFilePath(std::u16string_view file) const { return MakePath({PartitionNode(), FileNode(file)}); }

// Builds 48 sectors: the boot sector with its reserved area, the first FAT at sector 32 and the
// second at sector 40. Cluster 2 begins right behind them, at sector 48, and reads as zeros.
Disk& Disk::LoopRootFolder() {
  constexpr uint16_t ReservedSectors = 32;
  constexpr uint32_t FatSectors = 8;
  constexpr uint32_t RootCluster = 2;
  const FatBootSector boot{.ReservedSectors = ReservedSectors,
                           .TotalSectors = static_cast<uint32_t>(options_.Size / SectorSize - 2 * PartitionStart),
                           .FatSize = FatSectors,
                           .RootCluster = RootCluster};
  volumeStart_ = Pack(boot);
  for (int fat = 0; fat < 2; ++fat) {
    Bytes entries(FatSectors * SectorSize, 0);
    // Entries 0 and 1 are reserved in a FAT, so the third value is the entry of cluster 2, and it
    // names cluster 2 again.
    const uint32_t chain[] = {0x0FFFFFF8, 0x0FFFFFFF, RootCluster};
    std::memcpy(entries.data(), chain, sizeof(chain));
    // Fills the gap up to this FAT. The first pass grows the 512 bytes to 16384, while the second
    // finds the 20480 bytes it needs already there.
    volumeStart_.resize((ReservedSectors + fat * FatSectors) * SectorSize, 0);
    volumeStart_.insert(volumeStart_.end(), entries.begin(), entries.end());
  }
  // The bytes show the loop to code that reads blocks. This makes opening the volume through the
  // file system protocol hang as well.
  Stuck = true;
  return *this;
}

// Present has to be checked too, because the Device remains after Unplug.
EFI_HANDLE Disk::DriveHandle() const { return device_ && Present ? device_->Drive->Handle : nullptr; }

EFI_HANDLE Disk::VolumeHandle() const {
  return DriveHandle() != nullptr && device_->Partition ? device_->Partition->Handle : DriveHandle();
}

void Disk::PowerOn() {
  // Must come before Plug, which only notes the drive's presence while there is no power.
  powered_ = true;
  if (Present) Plug();
}

// Present stays as it is, so a drive that was plugged in returns at the next PowerOn.
void Disk::PowerOff() {
  powered_ = false;
  device_.reset();
  FileSystem::PowerOff();
}

void Disk::Unplug() {
  // Present may only be cleared after this, because both handle functions return null from then
  // on.
  if (DriveHandle() != nullptr) {
    The<Handles>().Destroy(VolumeHandle());
    The<Handles>().Destroy(DriveHandle());
  }
  Present = false;
}

void Disk::Plug() {
  if (DriveHandle() != nullptr) return;
  Present = true;
  // PowerOn calls Plug again and makes the handles then.
  if (!powered_) return;

  const FirmwareLock lock;
  device_ = std::make_unique<Device>();
  const uint32_t blockSize = options_.Layout == Partitioning::Cd ? CdSectorSize : SectorSize;
  // LastBlock depends on the block size: 8 GiB in blocks of 512 bytes end at block 16777215.
  EFI_BLOCK_IO_MEDIA media{.MediaId = 1,
                           .RemovableMedia = options_.Removable,
                           .MediaPresent = true,
                           .ReadOnly = ReadOnly,
                           .BlockSize = blockSize,
                           .LastBlock = options_.Size / blockSize - 1};
  // The drive shows the volume's first bytes itself or, if there is a partition, the partition
  // table. The volume's bytes then appear only through the partition's handle. This must precede
  // the first use of DriveHandle, which reads Drive.
  device_->Drive.emplace(media, PartitionNode().empty() ? volumeStart_ : PartitionTable(PartitionNode()), DrivePath());
  if (options_.Bus == DiskBus::Sata) {
    // Stored in the Device before it is installed, because the functions find the options through
    // the address of this very object. An NVMe drive gets neither this nor USB I/O.
    device_->Info = {{AhciDrive(), &options_}, number_};
    The<Handles>().Install(DriveHandle(), device_->Info);
  } else if (options_.Bus == DiskBus::Usb) {
    device_->Usb = {MassStorage(), &options_};
    The<Handles>().Install(DriveHandle(), device_->Usb);
  }
  if (!PartitionNode().empty()) {
    // The drive already has its own copy of the media, so this one can be changed for the
    // partition.
    media.LogicalPartition = true;
    media.LastBlock -= 2 * PartitionStart;
    device_->Partition.emplace(media, volumeStart_, VolumePath());
  }
  const bool hasFileSystem = options_.Layout != Partitioning::Blank && options_.Layout != Partitioning::Unformatted;
  if (hasFileSystem) The<Handles>().Install(VolumeHandle(), *Protocol());
  // The drivers that bind to the drive: the partition driver for its partition, or the file system's driver, which
  // then reads the whole drive. Each is its own agent here.
  if (device_->Partition) {
    The<Handles>().Open(DriveHandle(), EFI_DISK_IO_PROTOCOL::Guid, DriveHandle(), VolumeHandle(),
                        EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  } else if (hasFileSystem) {
    The<Handles>().Open(DriveHandle(), EFI_DISK_IO_PROTOCOL::Guid, DriveHandle(), DriveHandle(),
                        EFI_OPEN_PROTOCOL_BY_DRIVER);
  }
}

}  // namespace foyer::test
