#include "reference/board/chips/Gpio.h"

#include "reference/board/chips/ChipBus.h"

namespace foyer::reference {
namespace {

/// The register and the byte in it, for a port address.
uint32_t* Locate(uint64_t address, size_t width, unsigned& shift) {
  for (size_t i = 0; i < GpioPorts::Ports.size(); ++i) {
    const uint64_t base = GpioPorts::Ports[i];
    if (address >= base && address + width <= base + sizeof(uint32_t)) {
      shift = static_cast<unsigned>(address - base) * 8;
      return &gGpio.Levels[i];
    }
  }
  return nullptr;
}

uint32_t Mask(size_t width) { return width >= sizeof(uint32_t) ? UINT32_MAX : (1u << width * 8) - 1; }

class GpioChip final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    unsigned shift = 0;
    const uint32_t* levels = space == AddressSpace::Port ? Locate(address, width, shift) : nullptr;
    if (levels == nullptr) return false;
    value = *levels >> shift & Mask(width);
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    unsigned shift = 0;
    uint32_t* levels = space == AddressSpace::Port ? Locate(address, width, shift) : nullptr;
    if (levels == nullptr) return false;
    *levels = (*levels & ~(Mask(width) << shift)) | (value & Mask(width)) << shift;
    return true;
  }
};

constinit GpioChip gChip;

}  // namespace

constinit GpioPorts gGpio;

EFI_STATUS StartGpio() { return AttachChip(gChip); }

}  // namespace foyer::reference
