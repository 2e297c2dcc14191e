// The bytes of the board's flash chips under QEMU: in memory, erased at power-on.
#include "core/lib/Memory.h"
#include "reference/board/chips/SpiFlash.h"

namespace foyer::reference {
namespace {

constinit uint8_t* gChips[2] = {};

}  // namespace

std::span<uint8_t> FlashChipMemory(FlashChip chip) {
  uint8_t*& bytes = gChips[static_cast<size_t>(chip)];
  if (bytes == nullptr) {
    bytes = static_cast<uint8_t*>(AllocateBootServicesPool(FlashChipSize));
    if (bytes == nullptr) return {};
    std::fill_n(bytes, FlashChipSize, 0xFF);
  }
  return {bytes, FlashChipSize};
}

void FlashChipWritten(FlashChip, size_t, size_t) {}

}  // namespace foyer::reference
