// The bytes of the board's flash chips under QEMU: a disk of its own holds chip A and then chip B, and every change is
// written back to it, so that the chips keep their contents in the machine's state folder. Without that disk they are
// erased at every power-on. A disk 4 KiB longer also holds the chips' wear behind them: bit 0 of its first byte for
// chip A, bit 1 for chip B.
#include <algorithm>

#include "core/lib/Debug.h"
#include "core/lib/Memory.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "reference/board/chips/SpiFlash.h"

namespace foyer::reference {
namespace {

constexpr uint64_t StoreSize = 2 * FlashChipSize;
constexpr uint64_t WearSize = 4096;

constinit uint8_t* gChips = nullptr;
constinit EFI_BLOCK_IO_PROTOCOL* gStore = nullptr;
constinit uint8_t gWear = 0;

EFI_BLOCK_IO_PROTOCOL* FindStore() {
  for (const EFI_HANDLE handle : LocateHandles(EFI_BLOCK_IO_PROTOCOL::Guid).ValueOr()) {
    auto* disk = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
    const EFI_BLOCK_IO_MEDIA* media = disk != nullptr ? disk->Media : nullptr;
    if (media == nullptr || media->RemovableMedia || media->LogicalPartition || media->BlockSize == 0) continue;
    const uint64_t size = (media->LastBlock + 1) * media->BlockSize;
    if ((size == StoreSize || size == StoreSize + WearSize) && WearSize % media->BlockSize == 0) return disk;
  }
  return nullptr;
}

bool Load() {
  gChips = static_cast<uint8_t*>(AllocateBootServicesPool(StoreSize));
  if (gChips == nullptr) return false;
  std::fill_n(gChips, StoreSize, 0xFF);
  gStore = FindStore();
  if (gStore != nullptr && Failed(gStore->ReadBlocks(gStore, gStore->Media->MediaId, 0, StoreSize, gChips))) {
    std::fill_n(gChips, StoreSize, 0xFF);
    gStore = nullptr;
  }
  if (gStore != nullptr && (gStore->Media->LastBlock + 1) * gStore->Media->BlockSize > StoreSize) {
    static constinit uint8_t wear[WearSize] = {};
    const EFI_LBA first = StoreSize / gStore->Media->BlockSize;
    const EFI_STATUS status = gStore->ReadBlocks(gStore, gStore->Media->MediaId, first, WearSize, wear);
    if (Succeeded(status)) gWear = wear[0];
    if (gWear != 0) DebugPrint("launcher: flash chips worn: %d (%r)\n", gWear, status);
  }
  return true;
}

}  // namespace

std::span<uint8_t> FlashChipMemory(FlashChip chip) {
  if (gChips == nullptr && !Load()) return {};
  return {gChips + static_cast<size_t>(chip) * FlashChipSize, FlashChipSize};
}

void FlashChipWritten(FlashChip chip, size_t offset, size_t length) {
  if (gStore == nullptr || length == 0) return;
  const uint32_t block = gStore->Media->BlockSize;
  const size_t start = static_cast<size_t>(chip) * FlashChipSize + offset;
  const size_t first = start / block * block;
  const size_t end = std::min<size_t>((start + length + block - 1) / block * block, StoreSize);
  gStore->WriteBlocks(gStore, gStore->Media->MediaId, first / block, end - first, gChips + first);
  gStore->FlushBlocks(gStore);
}

bool FlashChipWorn(FlashChip chip) {
  if (gChips == nullptr && !Load()) return false;
  return (gWear >> static_cast<unsigned>(chip) & 1) != 0;
}

/// The emulated board has no switch: it boots from chip A.
FlashChip BootSwitchPosition() { return FlashChip::A; }

}  // namespace foyer::reference
