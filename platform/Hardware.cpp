#include "platform/Hardware.h"

#include "platform/Instructions.h"

namespace foyer::hardware {

uint32_t ReadPort(uint16_t port, size_t width) { return instructions::ReadPort(port, width); }
void WritePort(uint16_t port, size_t width, uint32_t value) { instructions::WritePort(port, width, value); }
uint32_t ReadPhysical(uint64_t address, size_t width) { return instructions::ReadPhysical(address, width); }
void WritePhysical(uint64_t address, size_t width, uint32_t value) {
  instructions::WritePhysical(address, width, value);
}
void Halt() { instructions::Halt(); }

}  // namespace foyer::hardware
