#include "board/hooks/Pci.h"

namespace foyer {
namespace {

constexpr uint16_t AddressPort = 0xCF8;
constexpr uint16_t DataPort = 0xCFC;
constexpr uint16_t PortSpaceEnd = 256;

template <typename T>
T PciConfigRead(const hardware::PciFunction& device, uint16_t offset) {
  if (offset >= PortSpaceEnd) return device.Read<T>(offset);
  hardware::Out<uint32_t>(AddressPort, 0x80000000u | uint32_t{device.Bus} << 16 | uint32_t{device.Device} << 11 |
                                           uint32_t{device.Function} << 8 | (offset & 0xFCu));
  return hardware::In<T>(static_cast<uint16_t>(DataPort + (offset & (4 - sizeof(T)))));
}

}  // namespace

uint8_t PciConfigRead8(const hardware::PciFunction& device, uint16_t offset) {
  return PciConfigRead<uint8_t>(device, offset);
}

uint16_t PciConfigRead16(const hardware::PciFunction& device, uint16_t offset) {
  return PciConfigRead<uint16_t>(device, offset);
}

}  // namespace foyer
