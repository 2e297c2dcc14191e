#include "core/lib/Services.h"

#include "core/lib/Event.h"
#include "platform/uefi/SimpleTextInput.h"

namespace foyer {

constinit EFI_SYSTEM_TABLE* gSystemTable = nullptr;
constinit EFI_BOOT_SERVICES* gBootServices = nullptr;
constinit EFI_RUNTIME_SERVICES* gRuntimeServices = nullptr;

void InitLibraryGlobals(EFI_SYSTEM_TABLE* systemTable) {
  if (gSystemTable != nullptr) return;
  gSystemTable = systemTable;
  gBootServices = systemTable->BootServices;
  gRuntimeServices = systemTable->RuntimeServices;
}

void UpdateTableCrc(EFI_TABLE_HEADER& table) {
  uint32_t crc = table.CRC32 = 0;
  gBootServices->CalculateCrc32(&table, table.HeaderSize, &crc);
  table.CRC32 = crc;
}

void* GetSystemConfigurationTable(const EFI_GUID& guid) {
  for (const auto& entry : std::span(gSystemTable->ConfigurationTable, gSystemTable->NumberOfTableEntries)) {
    if (entry.VendorGuid == guid) return entry.VendorTable;
  }
  return nullptr;
}

Result<Vector<EFI_HANDLE>> LocateHandles(const EFI_GUID& protocol) {
  UINTN count = 0;
  EFI_HANDLE* handles = nullptr;
  TRY(gBootServices->LocateHandleBuffer(ByProtocol, &protocol, nullptr, &count, &handles));
  return Vector<EFI_HANDLE>::Adopt(handles, count);
}

Result<EFI_HANDLE> InstallProtocol(const EFI_GUID& guid, const void* interface, EFI_HANDLE handle) {
  TRY(gBootServices->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, const_cast<void*>(interface)));
  return handle;
}

void SignalProtocolEvent(const EFI_GUID& guid) {
  if (const auto handle = InstallProtocol(guid, nullptr)) {
    gBootServices->UninstallProtocolInterface(*handle, &guid, nullptr);
  }
}

void ResetConsoleInput() {
  if (auto* keyboard = gSystemTable->ConIn) keyboard->Reset(keyboard, false);
}

EFI_STATUS SignalEventGroup(const EFI_GUID& group) {
  const auto ignore = [](EFI_EVENT, void*) {};
  TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, ignore, nullptr, &group)).Signal();
  return EFI_SUCCESS;
}

}  // namespace foyer
