// A driver with ailing devices, for the pages that show drivers' health: one to repair, one to reconnect, and one that
// wants a restart. It does not name the last.
#include <algorithm>

#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SpecialControls.h"
#include "platform/uefi/ComponentName.h"
#include "platform/uefi/DriverHealth.h"
#include "reference/board/security/SecurityDrivers.h"

namespace foyer::reference {
namespace {

/// Any protocol makes a handle; this one is the devices' own, and nobody else knows it.
constexpr EFI_GUID SensorHubGuid = "9C41E6A2-0B7D-4F35-8E12-6A5D3C70B9F4"_guid;

struct Device {
  const CHAR16* Name;
  EFI_DRIVER_HEALTH_STATUS Status;
  EFI_HANDLE Controller = nullptr;
};

constinit Device gDevices[] = {
    {u"Onboard Sensor Hub", EfiDriverHealthStatusRepairRequired},
    {u"Onboard Card Reader", EfiDriverHealthStatusReconnectRequired},
    {nullptr, EfiDriverHealthStatusRebootRequired},
};

Device* Find(EFI_HANDLE controller, EFI_HANDLE child) {
  if (controller == nullptr || child != nullptr) return nullptr;
  for (Device& device : gDevices) {
    if (device.Controller == controller) return &device;
  }
  return nullptr;
}

/// The driver as a whole is as well as its worst device.
EFI_DRIVER_HEALTH_STATUS WorstStatus() {
  EFI_DRIVER_HEALTH_STATUS worst = EfiDriverHealthStatusHealthy;
  for (const Device& device : gDevices) worst = std::max(worst, device.Status);
  return worst;
}

EFI_STATUS GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                           EFI_DRIVER_HEALTH_STATUS* health, EFI_DRIVER_HEALTH_HII_MESSAGE** messages,
                           EFI_HII_HANDLE* forms) {
  const Device* device = Find(controller, child);
  if (health == nullptr || (controller != nullptr && device == nullptr)) return EFI_UNSUPPORTED;
  *health = device != nullptr ? device->Status : WorstStatus();
  if (messages != nullptr) *messages = nullptr;
  if (forms != nullptr) *forms = nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                  EFI_DRIVER_HEALTH_REPAIR_NOTIFY) {
  Device* device = Find(controller, child);
  if (device == nullptr || device->Status != EfiDriverHealthStatusRepairRequired) return EFI_UNSUPPORTED;
  device->Status = EfiDriverHealthStatusHealthy;
  return EFI_SUCCESS;
}

EFI_STATUS GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8*, const CHAR16** name) {
  *name = u"Sensor Hub Driver";
  return EFI_SUCCESS;
}

EFI_STATUS GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child, const CHAR8*,
                             const CHAR16** name) {
  const Device* device = Find(controller, child);
  if (device == nullptr || device->Name == nullptr) return EFI_UNSUPPORTED;
  *name = device->Name;
  return EFI_SUCCESS;
}

constinit EFI_DRIVER_HEALTH_PROTOCOL gHealth = {GetHealthStatus, Repair};
constinit EFI_COMPONENT_NAME2_PROTOCOL gNames = {GetDriverName, GetControllerName, "en-US;fr-FR"};

}  // namespace

EFI_STATUS StartIllDriver() {
  for (Device& device : gDevices) device.Controller = TRY(InstallProtocol(SensorHubGuid, nullptr));
  const EFI_HANDLE driver = TRY(InstallProtocol(gHealth));
  TRY(InstallProtocol(gNames, driver));
  return PublishDriverHealthCount();
}

EFI_STATUS PublishDriverHealthCount() {
  const auto count = static_cast<uint16_t>(TRY(LocateHandles(EFI_DRIVER_HEALTH_PROTOCOL::Guid)).size());
  return WriteVariable(u"DriverHealthCount", DriverHealthCountGuid, VolatileBoot, BytesOf(count));
}

}  // namespace foyer::reference
