#include "update/flash/MemoryFvb.h"

#include <algorithm>

#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "core/lib/Vector.h"

namespace foyer {
namespace {

using Fvb = EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL;
using Block = MemoryFvbInstance::Block;

constexpr uint32_t EfiMemoryMappedIO = 11;

EFI_STATUS SetAttributes(const Fvb*, uint32_t*) { return EFI_UNSUPPORTED; }
EFI_STATUS Write(const Fvb*, EFI_LBA, UINTN, UINTN*, const uint8_t*) { return EFI_UNSUPPORTED; }
// NOLINTNEXTLINE(cert-dcl50-cpp): the protocol's own shape
EFI_STATUS EraseBlocks(const Fvb*, ...) { return EFI_UNSUPPORTED; }

const MemoryFvbInstance& InstanceOf(const Fvb* self) {
  return *reinterpret_cast<const MemoryFvbInstance*>(reinterpret_cast<const uint8_t*>(self) -
                                                     offsetof(MemoryFvbInstance, Protocol));
}

EFI_STATUS GetAttributes(const Fvb* self, uint32_t* attributes) {
  *attributes = InstanceOf(self).Attributes & ~EFI_FVB2_WRITE_STATUS;
  return EFI_SUCCESS;
}

EFI_STATUS GetPhysicalAddress(const Fvb* self, EFI_PHYSICAL_ADDRESS* address) {
  const MemoryFvbInstance& instance = InstanceOf(self);
  if ((instance.Attributes & EFI_FVB2_MEMORY_MAPPED) == 0) return EFI_UNSUPPORTED;
  *address = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(instance.Volume.data());
  return EFI_SUCCESS;
}

EFI_STATUS GetBlockSize(const Fvb* self, EFI_LBA lba, UINTN* blockSize, UINTN* numberOfBlocks) {
  const MemoryFvbInstance& instance = InstanceOf(self);
  if (lba >= instance.Blocks.size()) return EFI_INVALID_PARAMETER;
  uint64_t sum = 0;
  for (const EFI_FV_BLOCK_MAP_ENTRY& entry : instance.Map) {
    sum += entry.NumBlocks;
    if (sum > lba) {
      *blockSize = entry.Length;
      *numberOfBlocks = sum - lba;
      return EFI_SUCCESS;
    }
  }
  return EFI_INVALID_PARAMETER;
}

EFI_STATUS ReadBlock(const Fvb* self, EFI_LBA lba, UINTN offset, UINTN* numBytes, uint8_t* buffer) {
  const MemoryFvbInstance& instance = InstanceOf(self);
  if ((instance.Attributes & EFI_FVB2_READ_STATUS) == 0) return EFI_ACCESS_DENIED;
  if (lba >= instance.Blocks.size() || offset > instance.Blocks[lba].Length) {
    *numBytes = 0;
    return EFI_BAD_BUFFER_SIZE;
  }
  const Block& block = instance.Blocks[lba];
  const size_t count = std::min<uint64_t>(*numBytes, block.Length - offset);
  std::copy_n(instance.Volume.data() + block.Offset + offset, count, buffer);
  if (count == *numBytes) return EFI_SUCCESS;
  *numBytes = count;
  return EFI_BAD_BUFFER_SIZE;
}

/// The block table, with every block inside the volume.
EFI_STATUS ReadBlockMap(ByteSpan volume, uint64_t length, MemoryFvbInstance& instance) {
  ByteReader map(volume.subspan(sizeof(EFI_FIRMWARE_VOLUME_HEADER)), EFI_VOLUME_CORRUPTED);
  uint64_t offset = 0;
  for (auto entry = TRY(map.Read<EFI_FV_BLOCK_MAP_ENTRY>()); entry.NumBlocks != 0;
       entry = TRY(map.Read<EFI_FV_BLOCK_MAP_ENTRY>())) {
    if (entry.Length == 0 || uint64_t{entry.NumBlocks} * entry.Length > length - offset) return EFI_VOLUME_CORRUPTED;
    TRY(instance.Map.Append(entry));
    for (uint32_t i = 0; i < entry.NumBlocks; ++i, offset += entry.Length) {
      TRY(instance.Blocks.Append({offset, entry.Length}));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<Owned<MemoryFvbInstance>> MakeMemoryFvb(ByteSpan region) {
  const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(region);
  if (!header || header->Signature != EFI_FVH_SIGNATURE) return EFI_VOLUME_CORRUPTED;
  if (header->FvLength < sizeof(EFI_FIRMWARE_VOLUME_HEADER) || header->FvLength > region.size()) {
    return EFI_VOLUME_CORRUPTED;
  }
  const ByteSpan volume = region.first(header->FvLength);

  auto instance = TRY(Make<MemoryFvbInstance>());
  instance->Protocol = {GetAttributes, SetAttributes, GetPhysicalAddress, GetBlockSize,
                        ReadBlock,     Write,         EraseBlocks,        nullptr};
  instance->Volume = volume;
  instance->Attributes = header->Attributes;
  TRY(ReadBlockMap(volume, volume.size(), *instance));

  const auto start = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(volume.data());
  instance->Path.Memory = {{MEMMAP_DEVICE_PATH::NodeType, MEMMAP_DEVICE_PATH::NodeSubType, sizeof(MEMMAP_DEVICE_PATH)},
                           EfiMemoryMappedIO,
                           start,
                           start + volume.size() - 1};
  instance->Path.End = {{END_DEVICE_PATH::NodeType, END_DEVICE_PATH::NodeSubType, sizeof(END_DEVICE_PATH)}};
  return instance;
}

Result<EFI_HANDLE> InstallMemoryFvb(ByteSpan region) {
  auto instance = TRY(MakeMemoryFvb(region));
  EFI_HANDLE handle = nullptr;
  TRY(gBootServices->InstallMultipleProtocolInterfaces(&handle, &Fvb::Guid, &instance->Protocol,
                                                       &EFI_DEVICE_PATH_PROTOCOL::Guid, &instance->Path, nullptr));
  instance->Handle = handle;
  // The firmware volume driver reads through it until the machine resets.
  static_cast<void>(instance.Release());
  return handle;
}

}  // namespace foyer
