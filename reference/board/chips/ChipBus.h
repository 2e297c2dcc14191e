// The bus on which the reference board's chip models sit. Foyer's hardware layer is forwarded to it.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

enum class AddressSpace : uint8_t { Port, Memory };

/// Where QEMU's q35 puts the PCI Express configuration window, and the chipset its ACPI registers.
inline constexpr uint64_t PciExpressBase = 0xB0000000;
inline constexpr uint16_t AcpiIoBase = 0x600;

/// The address of a configuration register in that window.
constexpr uint64_t PciExpressAddress(uint8_t bus, uint8_t device, uint8_t function, uint16_t offset) {
  return PciExpressBase + (uint64_t{bus} << 20) + (uint64_t{device} << 15) + (uint64_t{function} << 12) + offset;
}

/// A register-level model. It answers false for an address that is not its own.
class Chip {
 public:
  virtual bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) = 0;
  virtual bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) = 0;

 protected:
  ~Chip() = default;
};

/// A chip attached later is asked first, so a test can put one of its own in front of the board's.
EFI_STATUS AttachChip(Chip& chip);
void DetachChip(Chip& chip);

/// What lies beneath the models: QEMU's own chips, or the host firmware. Whoever starts the board defines these.
uint32_t ReadMachine(AddressSpace space, uint64_t address, size_t width);
void WriteMachine(AddressSpace space, uint64_t address, size_t width, uint32_t value);
[[noreturn]] void HaltMachine();

struct ChipBusProtocol {
  static constexpr EFI_GUID Guid = "3B7C9E14-52A8-4F06-B1D3-8E6A0C47F925"_guid;

  uint32_t (*Read)(AddressSpace space, uint64_t address, size_t width);
  void (*Write)(AddressSpace space, uint64_t address, size_t width, uint32_t value);
  void (*Halt)();
};

EFI_STATUS StartChipBus();

}  // namespace foyer::reference
