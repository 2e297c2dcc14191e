#include "reference/board/chips/ChipBus.h"

#include "core/lib/Services.h"

namespace foyer::reference {
namespace {

/// In the order in which they are asked.
constinit Vector<Chip*> gChips;

uint32_t Read(AddressSpace space, uint64_t address, size_t width) {
  uint32_t value = 0;
  for (Chip* chip : gChips) {
    if (chip->Read(space, address, width, value)) return value;
  }
  return ReadMachine(space, address, width);
}

void Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) {
  for (Chip* chip : gChips) {
    if (chip->Write(space, address, width, value)) return;
  }
  WriteMachine(space, address, width, value);
}

constexpr ChipBusProtocol Bus = {Read, Write, HaltMachine};

}  // namespace

EFI_STATUS AttachChip(Chip& chip) { return gChips.Insert(0, &chip); }

void DetachChip(Chip& chip) {
  for (size_t i = 0; i < gChips.size(); ++i) {
    if (gChips[i] == &chip) return gChips.Erase(i);
  }
}

EFI_STATUS StartChipBus() { return InstallProtocol(Bus).Status(); }

}  // namespace foyer::reference
