#include "reference/board/chips/Gpio.h"

#include "reference/board/chips/ChipBus.h"

namespace foyer::reference {
namespace {

bool Owns(AddressSpace space, uint64_t address, size_t width) {
  return space == AddressSpace::Port && address >= GpioPorts::FirstPort &&
         address + width <= GpioPorts::FirstPort + GpioPorts::PortCount;
}

class GpioChip final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (!Owns(space, address, width)) return false;
    value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint32_t{gGpio.Bytes[address - GpioPorts::FirstPort + i]} << (8 * i);
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    if (!Owns(space, address, width)) return false;
    for (size_t i = 0; i < width; ++i) {
      gGpio.Bytes[address - GpioPorts::FirstPort + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return true;
  }
};

constinit GpioChip gChip;

}  // namespace

constinit GpioPorts gGpio;

EFI_STATUS StartGpio() { return AttachChip(gChip); }

}  // namespace foyer::reference
