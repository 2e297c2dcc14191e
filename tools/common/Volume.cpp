#include "tools/common/Volume.h"

#include <cstring>
#include <numeric>

#include "platform/uefi/FirmwareVolume.h"
#include "platform/uefi/FirmwareVolume2.h"

namespace foyer::tools {
namespace {

constexpr uint32_t BlockSize = 4096;
constexpr uint8_t Erased = 0xFF;
constexpr size_t HeaderLength = sizeof(EFI_FIRMWARE_VOLUME_HEADER) + 2 * sizeof(EFI_FV_BLOCK_MAP_ENTRY);
/// The dependency expression TRUE, END.
constexpr uint8_t DependsOnNothing[] = {0x06, 0x08};

uint32_t Size24(size_t size) {
  if (size >= 0xFFFFFF) throw std::runtime_error("a firmware file is larger than 16 MiB");
  return static_cast<uint32_t>(size);
}

/// What must be added to make the units of `bytes` sum to zero.
template <typename Unit>
Unit Checksum(const void* bytes, size_t size) {
  std::vector<Unit> units(size / sizeof(Unit));
  std::memcpy(units.data(), bytes, size);
  return static_cast<Unit>(0 - std::accumulate(units.begin(), units.end(), 0U));
}

EFI_FFS_FILE_HEADER FileHeader(const EFI_GUID& name, uint8_t type, size_t dataSize) {
  EFI_FFS_FILE_HEADER header{.Name = name, .Type = type, .Size = Size24(sizeof(header) + dataSize)};
  header.HeaderChecksum = Checksum<uint8_t>(&header, sizeof(header));
  header.FileChecksum = FFS_FIXED_CHECKSUM;
  header.State = FFS_STATE_VALID;
  return header;
}

Bytes VolumeHeader(size_t volumeSize) {
  Bytes bytes;
  Put(bytes, EFI_FIRMWARE_VOLUME_HEADER{
                 .FileSystemGuid = EFI_FIRMWARE_FILE_SYSTEM2_GUID,
                 .FvLength = volumeSize,
                 .Signature = EFI_FVH_SIGNATURE,
                 .Attributes = EFI_FVB2_READ_ENABLED_CAP | EFI_FVB2_READ_STATUS | EFI_FVB2_MEMORY_MAPPED |
                               EFI_FVB2_ERASE_POLARITY | EFI_FVB2_ALIGNMENT_8,
                 .HeaderLength = HeaderLength,
                 .Revision = EFI_FVH_REVISION,
             });
  Put(bytes, EFI_FV_BLOCK_MAP_ENTRY{static_cast<uint32_t>(volumeSize / BlockSize), BlockSize});
  Put(bytes, EFI_FV_BLOCK_MAP_ENTRY{});
  const auto checksum = Checksum<uint16_t>(bytes.data(), bytes.size());
  std::memcpy(&bytes[offsetof(EFI_FIRMWARE_VOLUME_HEADER, Checksum)], &checksum, sizeof(checksum));
  return bytes;
}

}  // namespace

VolumeBuilder::File& VolumeBuilder::FileNamed(const EFI_GUID& name) {
  for (File& file : files_) {
    if (file.Name == name) return file;
  }
  return files_.emplace_back(name, EFI_FV_FILETYPE_FREEFORM);
}

void VolumeBuilder::AddSection(const EFI_GUID& file, uint8_t type, std::span<const uint8_t> data) {
  Bytes& sections = FileNamed(file).Sections;
  PadTo(sections, 4);
  Put(sections, EFI_COMMON_SECTION_HEADER{Size24(sizeof(EFI_COMMON_SECTION_HEADER) + data.size()), type});
  PutBytes(sections, data);
}

void VolumeBuilder::AddFreeformSection(const EFI_GUID& file, const EFI_GUID& subtype, std::span<const uint8_t> data) {
  Bytes tagged;
  Put(tagged, subtype);
  PutBytes(tagged, data);
  AddSection(file, EFI_SECTION_FREEFORM_SUBTYPE_GUID, tagged);
}

void VolumeBuilder::AddDriver(const EFI_GUID& file, std::u16string_view name, std::span<const uint8_t> image) {
  FileNamed(file).Type = EFI_FV_FILETYPE_DRIVER;
  AddSection(file, EFI_SECTION_DXE_DEPEX, DependsOnNothing);
  AddSection(file, EFI_SECTION_PE32, image);
  Bytes label;
  PutText(label, name);
  AddSection(file, EFI_SECTION_USER_INTERFACE, label);
}

Bytes VolumeBuilder::Build() const {
  Bytes volume(HeaderLength);
  for (const File& file : files_) {
    PadTo(volume, 8, Erased);
    Put(volume, FileHeader(file.Name, file.Type, file.Sections.size()));
    PutBytes(volume, file.Sections);
  }
  PadTo(volume, 8, Erased);
  // Free space too short for a file header reads as a cut-off file to a parser that walks the files to the end.
  const size_t room = (BlockSize - volume.size() % BlockSize) % BlockSize;
  if (room != 0 && room < sizeof(EFI_FFS_FILE_HEADER))
    volume.resize(volume.size() + sizeof(EFI_FFS_FILE_HEADER), Erased);
  PadTo(volume, BlockSize, Erased);
  std::memcpy(volume.data(), VolumeHeader(volume.size()).data(), HeaderLength);
  return volume;
}

}  // namespace foyer::tools
