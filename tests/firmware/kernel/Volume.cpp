#include "tests/firmware/kernel/Volume.h"

#include <algorithm>

#include "core/lib/Services.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Pool.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

constexpr EFI_GUID VolumeName = "5A1E6C02-77D4-4B39-8F60-2C9B3D41E7A8"_guid;

size_t AlignUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

std::vector<VolumeSection> ParseSections(std::span<const uint8_t> file) {
  std::vector<VolumeSection> sections;
  for (size_t at = sizeof(EFI_FFS_FILE_HEADER); at < file.size();) {
    const auto header = Unpack<EFI_COMMON_SECTION_HEADER>(file, at);
    const auto data = file.subspan(at, header.Size).subspan(sizeof(header));
    sections.push_back({static_cast<uint8_t>(header.Type), {data.begin(), data.end()}});
    at = AlignUp(at + header.Size, 4);
  }
  return sections;
}

std::vector<VolumeFile> ParseVolume(std::span<const uint8_t> volume) {
  std::vector<VolumeFile> files;
  for (size_t at = Unpack<EFI_FIRMWARE_VOLUME_HEADER>(volume).HeaderLength; at < volume.size();) {
    const auto header = Unpack<EFI_FFS_FILE_HEADER>(volume, at);
    if (header.State != FFS_STATE_VALID) break;
    if (header.Type != EFI_FV_FILETYPE_FFS_PAD)
      files.push_back({header.Name, header.Type, ParseSections(volume.subspan(at, header.Size))});
    at = AlignUp(at + header.Size, 8);
  }
  return files;
}

const std::vector<VolumeFile>& BuiltFiles() {
  static const auto files = ParseVolume(tools::ReadFile(FOYER_DATA_VOLUME));
  return files;
}

/// A raw file is its data alone; any other is its sections with their headers.
Bytes ContentsOf(const VolumeFile& file) {
  Bytes contents;
  for (const VolumeSection& section : file.Sections) {
    if (file.Type != EFI_FV_FILETYPE_RAW) {
      tools::PadTo(contents, 4);
      const auto size = static_cast<uint32_t>(sizeof(EFI_COMMON_SECTION_HEADER) + section.Data.size());
      tools::Put(contents, EFI_COMMON_SECTION_HEADER{size, section.Type});
    }
    tools::PutBytes(contents, section.Data);
  }
  return contents;
}

const VolumeSection* FindSection(const VolumeFile* file, uint8_t type, size_t instance) {
  if (file == nullptr || file->Type == EFI_FV_FILETYPE_RAW) return nullptr;
  for (const VolumeSection& section : file->Sections) {
    if (section.Type == type && instance-- == 0) return &section;
  }
  return nullptr;
}

EFI_STATUS Deliver(const Bytes& data, void** buffer, UINTN* size) {
  const size_t room = std::exchange(*size, data.size());
  if (*buffer == nullptr) {
    *buffer = The<Pool>().Duplicate(data);
    return *buffer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }
  std::copy_n(data.begin(), std::min(room, data.size()), static_cast<uint8_t*>(*buffer));
  return room < data.size() ? EFI_WARN_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

}  // namespace

constinit const EFI_GUID DriverFileGuid = FOYER_DRIVER_FILE_GUID ""_guid;

void Volume::PowerOn() {
  Reads.clear();
  protocol_ = {.ReadFile = Service<&Volume::ReadFile>,
               .ReadSection = Service<&Volume::ReadSection>,
               .GetNextFile = Service<&Volume::GetNextFile>,
               .KeySize = sizeof(size_t)};
  path_ = MakePath({PathNode(MEDIA_FW_VOL_DEVICE_PATH{.FvName = VolumeName})});
  handle_ = The<Handles>().Install(nullptr, *AsPath(path_));
  The<Handles>().Install(handle_, protocol_);
}

void Volume::ServeBlockVolumes() {
  blockVolumes_.clear();
  EFI_EVENT event = nullptr;
  gBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, BlockVolumeArrived, this, &event);
  gBootServices->RegisterProtocolNotify(&EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL::Guid, event, &blockRegistration_);
}

/// As the firmware's volume driver does, a volume that says it is in memory is read in place, the rest block by block.
Bytes Volume::ReadBlockVolume(EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL& blocks) {
  uint32_t attributes = 0;
  EFI_PHYSICAL_ADDRESS address = 0;
  if (Succeeded(blocks.GetAttributes(&blocks, &attributes)) && (attributes & EFI_FVB2_MEMORY_MAPPED) != 0 &&
      Succeeded(blocks.GetPhysicalAddress(&blocks, &address))) {
    const auto* start = reinterpret_cast<const uint8_t*>(address);
    const auto header = Unpack<EFI_FIRMWARE_VOLUME_HEADER>(Bytes(start, start + sizeof(EFI_FIRMWARE_VOLUME_HEADER)));
    return Bytes(start, start + header.FvLength);
  }
  Bytes bytes;
  for (EFI_LBA lba = 0;; ++lba) {
    UINTN length = 0;
    UINTN count = 0;
    if (Failed(blocks.GetBlockSize(&blocks, lba, &length, &count))) break;
    Bytes block(length);
    UINTN read = length;
    if (Failed(blocks.Read(&blocks, lba, 0, &read, block.data()))) break;
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  return bytes;
}

void Volume::BlockVolumeArrived(EFI_EVENT, void* context) {
  auto& volume = *static_cast<Volume*>(context);
  while (true) {
    EFI_HANDLE handle = nullptr;
    UINTN size = sizeof(handle);
    if (Failed(gBootServices->LocateHandle(ByRegisterNotify, nullptr, volume.blockRegistration_, &size, &handle))) {
      return;
    }
    void* interface = nullptr;
    gBootServices->HandleProtocol(handle, &EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL::Guid, &interface);
    auto* blocks = static_cast<EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL*>(interface);
    BlockVolume& served = volume.blockVolumes_.emplace_back();
    served.Files = ParseVolume(ReadBlockVolume(*blocks));
    served.Protocol.ReadSection = ReadBlockVolumeSection;
    The<Handles>().Install(handle, served.Protocol);
  }
}

EFI_STATUS Volume::ReadBlockVolumeSection(const Protocol* self, const EFI_GUID* name, uint8_t type, UINTN instance,
                                          void** buffer, UINTN* size, uint32_t* authentication) {
  const auto& served = *reinterpret_cast<const BlockVolume*>(self);
  for (const VolumeFile& file : served.Files) {
    if (file.Name != *name) continue;
    const VolumeSection* section = FindSection(&file, type, instance);
    if (section == nullptr) return EFI_NOT_FOUND;
    *authentication = 0;
    return Deliver(section->Data, buffer, size);
  }
  return EFI_NOT_FOUND;
}

void Volume::Put(VolumeFile file) {
  Hide(file.Name);
  added_.push_back(std::move(file));
}

void Volume::Put(const EFI_GUID& name, Bytes data) {
  Put({.Name = name, .Sections = {{EFI_SECTION_RAW, std::move(data)}}});
}

void Volume::PutFreeform(const EFI_GUID& name, const EFI_GUID& subtype, const Bytes& data) {
  const VolumeFile* old = Find(name);
  VolumeFile file = old != nullptr ? *old : VolumeFile{name};
  std::erase_if(file.Sections, [&](const VolumeSection& section) {
    return section.Type == EFI_SECTION_FREEFORM_SUBTYPE_GUID && Unpack<EFI_GUID>(section.Data) == subtype;
  });
  file.Sections.push_back({EFI_SECTION_FREEFORM_SUBTYPE_GUID, Join({Pack(subtype), data})});
  Put(std::move(file));
}

void Volume::Hide(const EFI_GUID& name) {
  hidden_.push_back(name);
  std::erase_if(added_, [name](const VolumeFile& file) { return file.Name == name; });
}

std::vector<const VolumeFile*> Volume::Files() const {
  std::vector<const VolumeFile*> files;
  for (const VolumeFile& file : BuiltFiles()) {
    if (std::ranges::count(hidden_, file.Name) == 0) files.push_back(&file);
  }
  for (const VolumeFile& file : added_) files.push_back(&file);
  return files;
}

const VolumeFile* Volume::Find(const EFI_GUID& name) const {
  for (const VolumeFile* file : Files()) {
    if (file->Name == name) return file;
  }
  return nullptr;
}

Bytes Volume::Section(const EFI_GUID& name, uint8_t type, size_t instance) const {
  const VolumeSection* section = FindSection(Find(name), type, instance);
  return section != nullptr ? section->Data : Bytes();
}

EFI_STATUS Volume::ReadFile(const Protocol*, const EFI_GUID* name, void** buffer, UINTN* size, uint8_t* type,
                            uint32_t* attributes, uint32_t* authentication) {
  Reads.push_back(*name);
  const VolumeFile* file = Find(*name);
  if (file == nullptr) return EFI_NOT_FOUND;
  *type = file->Type;
  *attributes = *authentication = 0;
  if (buffer != nullptr) return Deliver(ContentsOf(*file), buffer, size);
  *size = ContentsOf(*file).size();
  return EFI_SUCCESS;
}

EFI_STATUS Volume::ReadSection(const Protocol*, const EFI_GUID* name, uint8_t type, UINTN instance, void** buffer,
                               UINTN* size, uint32_t* authentication) {
  Reads.push_back(*name);
  const VolumeSection* section = FindSection(Find(*name), type, instance);
  if (section == nullptr) return EFI_NOT_FOUND;
  *authentication = 0;
  return Deliver(section->Data, buffer, size);
}

EFI_STATUS Volume::GetNextFile(const Protocol*, void* key, uint8_t* type, EFI_GUID* name, uint32_t* attributes,
                               UINTN* size) {
  const auto files = Files();
  for (size_t& next = *static_cast<size_t*>(key); next < files.size();) {
    const VolumeFile& file = *files[next++];
    if (*type != EFI_FV_FILETYPE_ALL && *type != file.Type) continue;
    *type = file.Type;
    *name = file.Name;
    *attributes = 0;
    *size = ContentsOf(file).size();
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

}  // namespace foyer::test
