/*
 * Replaces the firmware's variable services and its status code function with the functions here,
 * until boot services end. InstallFirmwareShims saves the originals and patches the shared tables
 * in place, so existing pointers to those tables lead to the replacements. The variable functions
 * change at most the vendor GUID and then call the saved originals; StepAside puts everything
 * back.
 */
#include "reference/launcher/FirmwareShims.h"

#include "core/lib/Event.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/uefi/StatusCode.h"
#include "reference/launcher/Emulator.h"

namespace foyer::reference {
namespace {

constexpr EFI_GUID KeptVariableGuid = "9C4D7E21-6A3F-4B85-8D10-E2F5A7B3C694"_guid;
constexpr std::u16string_view KeptVariables[] = {u"PlatformLangCodes", u"OsIndicationsSupported", u"BootOptionSupport",
                                                 u"Timeout", u"PlatformLang"};

// A copy of the table, not a pointer to it: through the patched table the replacements would call
// themselves without end.
constinit EFI_RUNTIME_SERVICES gFirmwareServices{};
constinit EFI_STATUS_CODE_PROTOCOL gFirmwareStatusCodes{};
constinit EFI_STATUS_CODE_PROTOCOL* gStatusCodes = nullptr;
constinit Event gBootServicesEnd;

// Get and set both go through here, so a kept variable is read back from where it was written.
// Null arguments pass unchanged, as does a kept name under another vendor's GUID.
const EFI_GUID* StoredVendor(const CHAR16* name, const EFI_GUID* vendor) {
  if (name == nullptr || vendor == nullptr || *vendor != EFI_GLOBAL_VARIABLE) return vendor;
  for (const std::u16string_view kept : KeptVariables) {
    if (kept == name) return &KeptVariableGuid;
  }
  return vendor;
}

EFI_STATUS GetVariable(const CHAR16* name, const EFI_GUID* vendor, uint32_t* attributes, UINTN* size, void* data) {
  return gFirmwareServices.GetVariable(name, StoredVendor(name, vendor), attributes, size, data);
}

EFI_STATUS SetVariable(const CHAR16* name, const EFI_GUID* vendor, uint32_t attributes, UINTN size, const void* data) {
  return gFirmwareServices.SetVariable(name, StoredVendor(name, vendor), attributes, size, data);
}

EFI_STATUS LogStatusCode(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*, const EFI_STATUS_CODE_DATA* data) {
  if (data != nullptr && data->Type == EFI_STATUS_CODE_STRING_DATA::Guid) {
    WriteEmulatorLog(reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->String);
  } else {
    char line[40];
    // The text has 8 + 8 + 1 + 8 + 1 = 26 characters, which fits the 40 bytes with its terminator.
    WriteEmulatorLog({line, AsciiSPrint(line, "status: %08X %08X\n", type, value)});
  }
  return EFI_SUCCESS;
}

void UseVariableServices(decltype(GetVariable)* get, decltype(SetVariable)* set) {
  gRuntimeServices->GetVariable = get;
  gRuntimeServices->SetVariable = set;
  // The table's header holds a checksum over the function pointers, so each change of them needs a
  // new one.
  UpdateTableCrc(gRuntimeServices->Hdr);
}

// The launcher's own memory is not kept for the operating system, so the runtime table must not
// point into it any longer.
void StepAside(EFI_EVENT, void*) {
  UseVariableServices(gFirmwareServices.GetVariable, gFirmwareServices.SetVariable);
  *gStatusCodes = gFirmwareStatusCodes;
}

}  // namespace

// Both steps that can fail come before the first change, so an error leaves the firmware's tables
// as they were. The services must be copied before they are replaced.
EFI_STATUS InstallFirmwareShims() {
  gStatusCodes = TRY(RequireProtocol<EFI_STATUS_CODE_PROTOCOL>());
  gBootServicesEnd = TRY(Event::Create(EVT_SIGNAL_EXIT_BOOT_SERVICES, TPL_NOTIFY, StepAside, nullptr));
  gFirmwareStatusCodes = std::exchange(*gStatusCodes, {LogStatusCode});
  gFirmwareServices = *gRuntimeServices;
  UseVariableServices(GetVariable, SetVariable);
  return EFI_SUCCESS;
}

}  // namespace foyer::reference
