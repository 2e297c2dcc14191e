// The UEFI tables, and typed ways to find and publish protocols. A protocol struct names its GUID as `Guid`.
#pragma once

#include "core/lib/Result.h"
#include "core/lib/Vector.h"
#include "platform/uefi/SystemTable.h"

namespace foyer {

extern EFI_SYSTEM_TABLE* gSystemTable;
extern EFI_BOOT_SERVICES* gBootServices;
extern EFI_RUNTIME_SERVICES* gRuntimeServices;

/// Keeps the tables; later calls change nothing.
void InitLibraryGlobals(EFI_SYSTEM_TABLE* systemTable);

/// To be called after changing a member of one of the three tables.
void UpdateTableCrc(EFI_TABLE_HEADER& table);

/// The first configuration table with this GUID, or null.
void* GetSystemConfigurationTable(const EFI_GUID& guid);

/// The first instance of a protocol, or null.
template <typename Protocol>
Protocol* LocateProtocol(const EFI_GUID& guid = Protocol::Guid) {
  void* interface = nullptr;
  return Failed(gBootServices->LocateProtocol(&guid, nullptr, &interface)) ? nullptr
                                                                           : static_cast<Protocol*>(interface);
}

/// The first instance of a protocol, or the firmware's reason why there is none.
template <typename Protocol>
Result<Protocol*> RequireProtocol(const EFI_GUID& guid = Protocol::Guid) {
  void* interface = nullptr;
  TRY(gBootServices->LocateProtocol(&guid, nullptr, &interface));
  return static_cast<Protocol*>(interface);
}

/// The protocol on one handle, or null.
template <typename Protocol>
Protocol* HandleProtocol(EFI_HANDLE handle, const EFI_GUID& guid = Protocol::Guid) {
  void* interface = nullptr;
  return Failed(gBootServices->HandleProtocol(handle, &guid, &interface)) ? nullptr : static_cast<Protocol*>(interface);
}

/// Every handle that carries the protocol; EFI_NOT_FOUND when there is none.
Result<Vector<EFI_HANDLE>> LocateHandles(const EFI_GUID& protocol);

/// Installs an interface on `handle`, or on a new one, and answers the handle.
Result<EFI_HANDLE> InstallProtocol(const EFI_GUID& guid, const void* interface, EFI_HANDLE handle = nullptr);

template <typename Protocol>
Result<EFI_HANDLE> InstallProtocol(const Protocol& interface, EFI_HANDLE handle = nullptr) {
  return InstallProtocol(Protocol::Guid, &interface, handle);
}

template <typename Protocol>
EFI_STATUS UninstallProtocol(const Protocol& interface, EFI_HANDLE handle) {
  return gBootServices->UninstallProtocolInterface(handle, &Protocol::Guid, const_cast<Protocol*>(&interface));
}

/// Runs everyone who listens for the GUID, by installing it and taking it away again.
void SignalProtocolEvent(const EFI_GUID& guid);

/// Drops the keys that wait at the console, if there is one.
void ResetConsoleInput();

/// Runs the notifications of an event group.
EFI_STATUS SignalEventGroup(const EFI_GUID& group);

}  // namespace foyer
