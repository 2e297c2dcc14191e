#include "board/bootnames/SataPorts.h"

#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "platform/Hardware.h"
#include "platform/uefi/DiskInfo.h"

namespace foyer {
namespace {

constexpr SataPort Ports[] = {
    {"SATA3_0", 0, {0x1F, 2, 0x00}, {0x1F, 2, 0}},   {"SATA3_1", 0, {0x1F, 2, 0x10}, {0x1F, 2, 1}},
    {"SATA3_2", 0, {0x1F, 2, 0x01}, {0x1F, 2, 2}},   {"SATA3_3", 0, {0x1F, 2, 0x11}, {0x1F, 2, 3}},
    {"SATA3_4", 0, {0x1F, 5, 0x00}, {0x1F, 2, 4}},   {"SATA3_5", 0, {0x1F, 5, 0x10}, {0x1F, 2, 5}},
    {"S_SATA3_0", 0, {0x11, 4, 0x00}, {0x11, 4, 0}}, {"S_SATA3_1", 0, {0x11, 4, 0x10}, {0x11, 4, 1}},
    {"S_SATA3_2", 0, {0x11, 4, 0x01}, {0x11, 4, 2}}, {"S_SATA3_3", 0, {0x11, 4, 0x11}, {0x11, 4, 3}},
    {"Hyperlane M.2", 0x21, {0, 0, 0}, {0, 0, 0}},   {"HDDINFO_PORT_11_NAME", 0x31, {0, 0, 0}, {0, 0, 0}},
};

/// One port is shared with the connector on the back, and an input pin tells which of the two is in use.
constexpr const SataPort& SharedPort = Ports[9];
constexpr uint16_t InputPins = 0x548;
constexpr uint32_t ExternalConnectorPin = 0x80;

Result<const SataPort*> FindPort(EFI_HANDLE disk) {
  Result<PCI_DEVICE_PATH> controller = EFI_NOT_FOUND;
  Result<bool> isIde = EFI_NOT_FOUND;
  for (const DevicePathNode node : TRY(DevicePathView::OfHandle(disk))) {
    if (node.Is<PCI_DEVICE_PATH>()) controller = node.As<PCI_DEVICE_PATH>();
    if (node.Type() == MESSAGING_DEVICE_PATH) isIde = node.Is<ATAPI_DEVICE_PATH>();
  }
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
  if (!controller || !isIde || info == nullptr) return EFI_NOT_FOUND;
  uint32_t channel = 0;
  uint32_t drive = 0;
  TRY(info->WhichIde(info, &channel, &drive));

  const auto isOnController = [&controller](SataPortAddress address) {
    return address.Device == controller->Device && address.Function == controller->Function;
  };
  for (const SataPort& port : Ports) {
    const bool matches = *isIde && isOnController(port.Ide)
                             ? port.Ide.Selector == channel * 16 + drive
                             : isOnController(port.Ahci) && port.Ahci.Selector == channel;
    if (matches) return &port;
  }
  return EFI_NOT_FOUND;
}

}  // namespace

std::span<const SataPort> SataPorts() { return Ports; }

std::string_view GetSataPortLabel(EFI_HANDLE disk) {
  const auto port = FindPort(disk);
  if (!port) return {};
  const bool external = *port == &SharedPort && (hardware::In<uint32_t>(InputPins) & ExternalConnectorPin) != 0;
  return external ? "eSATA1" : (*port)->Name;
}

}  // namespace foyer
