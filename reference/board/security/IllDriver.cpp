// A driver with one ailing device, for the pages that show drivers' health.
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SpecialControls.h"
#include "platform/uefi/ComponentName.h"
#include "platform/uefi/DriverHealth.h"
#include "reference/board/security/SecurityDrivers.h"

namespace foyer::reference {
namespace {

/// Any protocol makes a handle; this one is the device's own, and nobody else knows it.
constexpr EFI_GUID SensorHubGuid = "9C41E6A2-0B7D-4F35-8E12-6A5D3C70B9F4"_guid;

constinit EFI_HANDLE gController = nullptr;
constinit EFI_DRIVER_HEALTH_STATUS gStatus = EfiDriverHealthStatusRepairRequired;

EFI_STATUS GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                           EFI_DRIVER_HEALTH_STATUS* health, EFI_DRIVER_HEALTH_HII_MESSAGE** messages,
                           EFI_HII_HANDLE* forms) {
  if (health == nullptr || child != nullptr || (controller != nullptr && controller != gController)) {
    return EFI_UNSUPPORTED;
  }
  *health = gStatus;
  if (messages != nullptr) *messages = nullptr;
  if (forms != nullptr) *forms = nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                  EFI_DRIVER_HEALTH_REPAIR_NOTIFY) {
  if (controller != gController || child != nullptr) return EFI_UNSUPPORTED;
  gStatus = EfiDriverHealthStatusHealthy;
  return EFI_SUCCESS;
}

EFI_STATUS GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8*, const CHAR16** name) {
  *name = u"Sensor Hub Driver";
  return EFI_SUCCESS;
}

EFI_STATUS GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child, const CHAR8*,
                             const CHAR16** name) {
  if (controller != gController || child != nullptr) return EFI_UNSUPPORTED;
  *name = u"Onboard Sensor Hub";
  return EFI_SUCCESS;
}

constinit EFI_DRIVER_HEALTH_PROTOCOL gHealth = {GetHealthStatus, Repair};
constinit EFI_COMPONENT_NAME2_PROTOCOL gNames = {GetDriverName, GetControllerName, "en-US;fr-FR"};

}  // namespace

EFI_STATUS StartIllDriver() {
  gController = TRY(InstallProtocol(SensorHubGuid, nullptr));
  const EFI_HANDLE driver = TRY(InstallProtocol(gHealth));
  TRY(InstallProtocol(gNames, driver));
  // The setup pages list the drivers that report their health by this count, which the board keeps.
  const auto count = static_cast<uint16_t>(TRY(LocateHandles(EFI_DRIVER_HEALTH_PROTOCOL::Guid)).size());
  return WriteVariable(u"DriverHealthCount", DriverHealthCountGuid, VolatileBoot, BytesOf(count));
}

}  // namespace foyer::reference
