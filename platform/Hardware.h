// The driver's only way to the machine other than the system table: ports, physical memory, PCI configuration, halt.
//
// The five primitives are chosen at link time: the processor's own instructions on a board, or a forwarder to the
// reference board's chip models.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/BoardSettings.h"

namespace foyer::hardware {

/// `width` is 1, 2 or 4 bytes.
uint32_t ReadPort(uint16_t port, size_t width);
void WritePort(uint16_t port, size_t width, uint32_t value);
uint32_t ReadPhysical(uint64_t address, size_t width);
void WritePhysical(uint64_t address, size_t width, uint32_t value);
/// Stops the machine until its power is cycled.
[[noreturn]] void Halt();

template <typename T>
T In(uint16_t port) {
  return static_cast<T>(ReadPort(port, sizeof(T)));
}

template <typename T>
void Out(uint16_t port, T value) {
  WritePort(port, sizeof(T), value);
}

template <typename T>
T Read(uint64_t address) {
  return static_cast<T>(ReadPhysical(address, sizeof(T)));
}

template <typename T>
void Write(uint64_t address, T value) {
  WritePhysical(address, sizeof(T), value);
}

/// One PCI function, reached through the board's PCI Express window.
struct PciFunction {
  uint8_t Bus = 0;
  uint8_t Device = 0;
  uint8_t Function = 0;

  uint64_t Address(uint16_t offset) const {
    return gBoardSettings.PciExpressBase + (uint64_t{Bus} << 20) + (uint64_t{Device} << 15) +
           (uint64_t{Function} << 12) + offset;
  }

  template <typename T>
  T Read(uint16_t offset) const {
    return hardware::Read<T>(Address(offset));
  }

  template <typename T>
  void Write(uint16_t offset, T value) const {
    hardware::Write<T>(Address(offset), value);
  }

  friend constexpr bool operator==(const PciFunction&, const PciFunction&) = default;
};

inline constexpr PciFunction LpcBridge{0, 31, 0};

}  // namespace foyer::hardware
