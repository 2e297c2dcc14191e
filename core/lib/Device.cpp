#include "core/lib/Device.h"

#include "core/lib/FunctionRef.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/ComponentName.h"
#include "platform/uefi/DiskIo.h"
#include "platform/uefi/DriverHealth.h"
#include "platform/uefi/FormBrowser2.h"

namespace foyer {
namespace {

using OpenEntry = EFI_OPEN_PROTOCOL_INFORMATION_ENTRY;

/// Offers everyone who holds one of the handle's protocols open, until `accept` takes one.
bool AnyOpener(EFI_HANDLE handle, FunctionRef<bool(const EFI_GUID&, const OpenEntry&)> accept) {
  EFI_GUID** guids = nullptr;
  UINTN count = 0;
  if (Failed(gBootServices->ProtocolsPerHandle(handle, &guids, &count))) return false;
  for (const EFI_GUID* protocol : Vector<EFI_GUID*>::Adopt(guids, count)) {
    OpenEntry* entries = nullptr;
    if (Failed(gBootServices->OpenProtocolInformation(handle, protocol, &entries, &count))) continue;
    for (const OpenEntry& entry : Vector<OpenEntry>::Adopt(entries, count)) {
      if (accept(*protocol, entry)) return true;
    }
  }
  return false;
}

template <typename NameProtocol>
const CHAR16* AskDriver(EFI_HANDLE driver, EFI_HANDLE controller, EFI_HANDLE child, const char* language) {
  auto* names = HandleProtocol<NameProtocol>(driver);
  const CHAR16* name = nullptr;
  if (names == nullptr || Failed(names->GetControllerName(names, controller, child, language, &name))) return nullptr;
  return name;
}

struct ControllerName {
  const CHAR16* Name = nullptr;
  /// A driver of the controller has the child open, whether or not it names it.
  bool ChildFound = false;
};

ControllerName GetControllerNameByDriver(EFI_HANDLE controller, EFI_HANDLE child) {
  const uint32_t wanted = child != nullptr ? EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER : EFI_OPEN_PROTOCOL_BY_DRIVER;
  ControllerName found;
  AnyOpener(controller, [&](const EFI_GUID& protocol, const OpenEntry& entry) {
    if (protocol == EFI_DISK_IO_PROTOCOL::Guid || entry.Attributes != wanted) return false;
    if (child != nullptr && entry.ControllerHandle != child) return false;
    found.ChildFound = child != nullptr;
    found.Name = AskDriver<EFI_COMPONENT_NAME2_PROTOCOL>(entry.AgentHandle, controller, child, "en-US");
    if (found.Name == nullptr) {
      found.Name = AskDriver<EFI_COMPONENT_NAME_PROTOCOL>(entry.AgentHandle, controller, child, "eng");
    }
    return found.Name != nullptr;
  });
  return found;
}

/// `visited` keeps handles that lead back to themselves from being searched for ever.
bool IsControllerChildOf(EFI_HANDLE parent, EFI_HANDLE handle, Vector<EFI_HANDLE>& visited) {
  for (EFI_HANDLE seen : visited) {
    if (seen == parent) return false;
  }
  if (Failed(visited.Append(parent))) return false;
  return AnyOpener(parent, [&](const EFI_GUID&, const OpenEntry& entry) {
    if ((entry.Attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) == 0) return false;
    return entry.AgentHandle == handle || entry.ControllerHandle == handle ||
           IsControllerChildOf(entry.AgentHandle, handle, visited);
  });
}

bool IsDriverHealthManaged(EFI_HANDLE handle) {
  Vector<EFI_HANDLE> visited;
  for (EFI_HANDLE driver : LocateHandles(EFI_DRIVER_HEALTH_PROTOCOL::Guid).ValueOr()) {
    if (IsControllerChildOf(driver, handle, visited)) return true;
  }
  return false;
}

Result<EFI_DRIVER_HEALTH_STATUS> HealthOf(EFI_DRIVER_HEALTH_PROTOCOL& driver, EFI_HANDLE device) {
  EFI_DRIVER_HEALTH_STATUS health = EfiDriverHealthStatusFailed;
  EFI_HII_HANDLE forms = nullptr;
  TRY(driver.GetHealthStatus(&driver, device, nullptr, &health, nullptr, &forms));
  return health;
}

}  // namespace

const CHAR16* GetDeviceName(EFI_HANDLE handle) {
  if (const CHAR16* name = GetControllerNameByDriver(handle, nullptr).Name) return name;

  auto path = DevicePathWithoutLastNode(DevicePathView::OfHandle(handle).ValueOr());
  for (; path; path = DevicePathWithoutLastNode(*path)) {
    const auto parent = LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, *path);
    if (!parent || !parent->Remaining.empty()) break;
    const ControllerName found = GetControllerNameByDriver(parent->Handle, handle);
    if (found.ChildFound) return found.Name;
  }
  return nullptr;
}

EFI_STATUS RepairBootDevice(DevicePathView path) {
  EFI_HANDLE device = TRY(LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, path)).Handle;
  auto* driver = HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(device);
  if (!IsDriverHealthManaged(device) || driver == nullptr) return EFI_UNSUPPORTED;

  const EFI_DRIVER_HEALTH_STATUS health = TRY(HealthOf(*driver, device));
  TRY(RequireProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  if (health == EfiDriverHealthStatusRepairRequired && Failed(driver->Repair(driver, device, nullptr, nullptr))) {
    return EFI_UNSUPPORTED;
  }
  const bool healthy = HealthOf(*driver, device).ValueOr(EfiDriverHealthStatusFailed) == EfiDriverHealthStatusHealthy;
  return healthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

bool IsPartitionDevice(EFI_HANDLE handle) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
  return blocks != nullptr && blocks->Media != nullptr && blocks->Media->LogicalPartition;
}

EFI_HANDLE GetWholeDiskHandle(EFI_HANDLE handle) {
  if (!IsPartitionDevice(handle)) return handle;
  auto path = DevicePathView::OfHandle(handle);
  if (!path) return handle;
  DevicePath shorter;
  for (auto cut = DevicePathWithoutLastNode(*path); cut; cut = DevicePathWithoutLastNode(shorter)) {
    shorter = std::move(*cut);
    const auto located = LocateDevice(EFI_BLOCK_IO_PROTOCOL::Guid, shorter);
    if (!located) break;
    if (!IsPartitionDevice(located->Handle)) return located->Handle;
  }
  return handle;
}

}  // namespace foyer
