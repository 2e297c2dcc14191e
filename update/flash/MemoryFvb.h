// Makes a firmware volume that lies in memory visible to the platform's firmware volume driver: a read-only block
// protocol and a memory-mapped device path on a new handle, on which that driver then puts a Firmware Volume 2
// protocol.
#pragma once

#include "core/lib/Memory.h"
#include "core/lib/Vector.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/FirmwareVolume.h"

namespace foyer {

struct [[gnu::packed]] MemoryVolumePath {
  MEMMAP_DEVICE_PATH Memory;
  END_DEVICE_PATH End;
};
static_assert(sizeof(MemoryVolumePath) == 28);

/// One volume's block protocol; the protocol's operations find it from the protocol's address.
struct MemoryFvbInstance {
  struct Block {
    uint64_t Offset;
    uint64_t Length;
  };
  static constexpr uint32_t ExpectedSignature = 0x4256465F;  // "_FVB"

  uint32_t Signature = ExpectedSignature;
  EFI_HANDLE Handle = nullptr;
  MemoryVolumePath Path = {};
  EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL Protocol = {};
  Vector<Block> Blocks;
  /// The map as the header gives it, for the block sizes.
  Vector<EFI_FV_BLOCK_MAP_ENTRY> Map;
  uint32_t Attributes = 0;
  ByteSpan Volume;
};

/// The block protocol of the volume at the start of `region`, which is all that may be read: a header, block map or
/// length that reaches past it is EFI_VOLUME_CORRUPTED.
Result<Owned<MemoryFvbInstance>> MakeMemoryFvb(ByteSpan region);

/// Makes the volume's block protocol and installs it on a new handle, where it stays for the rest of the boot, which
/// ends in a reset.
Result<EFI_HANDLE> InstallMemoryFvb(ByteSpan region);

}  // namespace foyer
