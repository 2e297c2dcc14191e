#include "reference/board/chips/SataPower.h"

#include "core/lib/Variable.h"
#include "platform/protocols/HddDozer.h"

namespace foyer::reference {
namespace {

constexpr uint16_t IndexPort = 0x2E;
constexpr uint16_t DataPort = 0x2F;
constexpr uint8_t EnterKey = 0x87;
constexpr uint8_t ExitKey = 0xAA;
constexpr uint8_t DeviceRegister = 0x07;
constexpr uint8_t GpioDevice = 8;
constexpr uint8_t DirectionRegister = 0xF0;
constexpr uint8_t LevelRegister = 0xF1;
constexpr uint8_t Gpio10 = 0x01;

constexpr uint64_t PortDisableRegister = PciExpressAddress(0, 0x1F, 2, 0x91);

constinit SataPowerState gState;

/// Only GPIO group 1 of the super-I/O is modelled here, so the chip watches the index port without taking it: another
/// model of the chip's other logical devices still sees every write.
class SataPowerChip final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space == AddressSpace::Memory && address == PortDisableRegister && width == 1) {
      value = gState.PortsDisabled;
      return true;
    }
    uint8_t* reg = Selected(space, address, width);
    if (reg == nullptr) return false;
    value = *reg;
    return true;
  }

  bool Write(AddressSpace space, uint64_t address, size_t width, uint32_t value) override {
    if (space == AddressSpace::Memory && address == PortDisableRegister && width == 1) {
      gState.PortsDisabled = static_cast<uint8_t>(value);
      return true;
    }
    if (space != AddressSpace::Port || width != 1) return false;
    const auto byte = static_cast<uint8_t>(value);
    if (address == IndexPort) {
      Index(byte);
      return false;
    }
    if (address != DataPort || !entered_) return false;
    if (index_ == DeviceRegister) {
      device_ = byte;
      return false;
    }
    uint8_t* reg = Selected(space, address, width);
    if (reg == nullptr) return false;
    const bool wasPowered = Powered();
    *reg = byte;
    if (wasPowered && !Powered()) ++gState.SwitchedOff;
    return true;
  }

 private:
  static bool Powered() { return (gState.Level & Gpio10) != 0; }

  void Index(uint8_t byte) {
    if (byte == ExitKey) {
      entered_ = false;
      keys_ = 0;
    } else if (!entered_ && byte == EnterKey) {
      entered_ = ++keys_ == 2;
    } else if (entered_) {
      index_ = byte;
    } else {
      keys_ = 0;
    }
  }

  /// The GPIO register that the data port reaches now, if it is one of those modelled.
  uint8_t* Selected(AddressSpace space, uint64_t address, size_t width) const {
    if (space != AddressSpace::Port || address != DataPort || width != 1 || !entered_ || device_ != GpioDevice) {
      return nullptr;
    }
    if (index_ == DirectionRegister) return &gState.Direction;
    if (index_ == LevelRegister) return &gState.Level;
    return nullptr;
  }

  bool entered_ = false;
  uint8_t keys_ = 0;
  uint8_t index_ = 0;
  uint8_t device_ = 0;
};

constinit SataPowerChip gChip;

/// A pass that was asked for finds the disks of every port: the chipset leaves them all in service for it.
void TakePortsOutOfService() {
  if (ReadVariable<uint8_t>(HddDozerInitName, BoardVariableGuid)) return;
  const auto setup = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid);
  if (!setup) return;
  for (size_t port = 0; port < std::size(setup->SataPortOff); ++port) {
    if (setup->SataPortOff[port] != 0) gState.PortsDisabled |= static_cast<uint8_t>(1U << port);
  }
}

}  // namespace

SataPowerState& SataPower() { return gState; }

bool SataPortSeesDisk(uint8_t port) {
  if (port < 8 && (gState.PortsDisabled >> port & 1) != 0) return false;
  const bool switched = port < 8 && (SwitchedSataPorts >> port & 1) != 0;
  return !switched || (gState.Level & Gpio10) != 0;
}

EFI_STATUS StartSataPowerChips() {
  TakePortsOutOfService();
  return AttachChip(gChip);
}

}  // namespace foyer::reference
