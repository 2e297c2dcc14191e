// The hardware layer of the reference build: every access goes to the board's chip bus.
#include "platform/Hardware.h"

#include "core/lib/Services.h"
#include "reference/board/chips/ChipBus.h"

namespace foyer::hardware {
namespace {

using reference::AddressSpace;
using reference::ChipBusProtocol;

constinit ChipBusProtocol* gBus = nullptr;

ChipBusProtocol* Bus() {
  if (gBus == nullptr) gBus = LocateProtocol<ChipBusProtocol>();
  return gBus;
}

/// Without a bus nothing answers, and a read gives all ones.
uint32_t ReadBus(AddressSpace space, uint64_t address, size_t width) {
  return Bus() != nullptr ? gBus->Read(space, address, width) : UINT32_MAX;
}

void WriteBus(AddressSpace space, uint64_t address, size_t width, uint32_t value) {
  if (Bus() != nullptr) gBus->Write(space, address, width, value);
}

}  // namespace

uint32_t ReadPort(uint16_t port, size_t width) { return ReadBus(AddressSpace::Port, port, width); }
void WritePort(uint16_t port, size_t width, uint32_t value) { WriteBus(AddressSpace::Port, port, width, value); }
uint32_t ReadPhysical(uint64_t address, size_t width) { return ReadBus(AddressSpace::Memory, address, width); }
void WritePhysical(uint64_t address, size_t width, uint32_t value) {
  WriteBus(AddressSpace::Memory, address, width, value);
}

void Halt() {
  if (Bus() != nullptr) gBus->Halt();
  __builtin_trap();
}

}  // namespace foyer::hardware
