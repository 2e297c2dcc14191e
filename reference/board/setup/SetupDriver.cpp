#include "reference/board/setup/SetupDriver.h"

#include "core/lib/Hex.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "forms/SetupFormData.h"
#include "platform/SetupForms.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/HiiDatabase.h"

namespace foyer::reference {
namespace {

/// Runs one of the two.
struct QuestionHandler {
  BoardQuestion Question;
  EFI_BROWSER_ACTION When;
  EFI_STATUS (*Run)();
  EFI_STATUS (*RunWith)(const EFI_IFR_TYPE_VALUE& value);
};

constinit Vector<QuestionHandler> gHandlers;
constinit EFI_HII_CONFIG_ROUTING_PROTOCOL* gRouting = nullptr;

/// Configuration strings find their driver by its device path.
constexpr struct [[gnu::packed]] {
  VENDOR_DEVICE_PATH Vendor{NodeHeader<VENDOR_DEVICE_PATH>(), SetupFormSetGuid};
  END_DEVICE_PATH End{NodeHeader<END_DEVICE_PATH>()};
} DriverPath;

bool SameIgnoringCase(std::u16string_view first, std::u16string_view second) {
  if (first.size() != second.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    if (ToUpper(first[i]) != ToUpper(second[i])) return false;
  }
  return true;
}

/// The variable that a configuration string is about.
Result<const InitialVariable*> FindVariable(std::u16string_view configuration) {
  for (const InitialVariable& variable : InitialVariables) {
    const String header = TRY(Format(u"GUID=%s&NAME=%s&", TRY(BufferToConfigHex(BytesOf(variable.Vendor))).View(),
                                     TRY(StringToConfigHex(variable.Name)).View()));
    if (SameIgnoringCase(configuration.substr(0, header.size()), header)) return &variable;
  }
  return EFI_NOT_FOUND;
}

/// What is missing from the stored value, as after the board has deleted it, is as on a new machine.
Result<Buffer> ReadBlock(const InitialVariable& variable) {
  Buffer block = TRY(Buffer::Copy(variable.Value));
  CopyBytes(block, GetVariableAlloc(variable.Name, variable.Vendor).ValueOr());
  return block;
}

EFI_STATUS ExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* request, const CHAR16** progress,
                         CHAR16** results) {
  *progress = request;
  if (request == nullptr) return EFI_NOT_FOUND;
  const std::u16string_view text = request;
  const Buffer block = TRY(ReadBlock(*TRY(FindVariable(text))));
  const bool wantsAll = !text.contains(u"&OFFSET=");
  const String ranges = TRY(Format(wantsAll ? u"%s&OFFSET=0&WIDTH=%x" : u"%s", text, block.size()));
  const CHAR16* reached = nullptr;
  TRY(gRouting->BlockToConfig(gRouting, ranges.CStr(), block.data(), block.size(), results, &reached));
  *progress = request + text.size();
  return EFI_SUCCESS;
}

EFI_STATUS RouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* configuration, const CHAR16** progress) {
  if (configuration == nullptr) return EFI_INVALID_PARAMETER;
  *progress = configuration;
  const InitialVariable& variable = *TRY(FindVariable(configuration));
  Buffer block = TRY(ReadBlock(variable));
  UINTN size = block.size();
  TRY(gRouting->ConfigToBlock(gRouting, configuration, block.data(), &size, progress));
  return WriteVariable(variable.Name, variable.Vendor, variable.Attributes, block);
}

EFI_STATUS Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t,
                    EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST*) {
  for (const QuestionHandler& handler : gHandlers) {
    if (handler.Question != BoardQuestion(question) || handler.When != action) continue;
    if (handler.Run != nullptr) return handler.Run();
    return value != nullptr ? handler.RunWith(*value) : EFI_INVALID_PARAMETER;
  }
  const bool isChange = action == EFI_BROWSER_ACTION_CHANGING || action == EFI_BROWSER_ACTION_CHANGED;
  return isChange ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

constexpr EFI_HII_CONFIG_ACCESS_PROTOCOL ConfigAccess{ExtractConfig, RouteConfig, Callback};

/// A variable that cannot be written is left out: setup still works, with defaults.
void PublishVariables() {
  for (const InitialVariable& variable : InitialVariables) {
    if (GetVariableAlloc(variable.Name, variable.Vendor).Status() != EFI_NOT_FOUND) continue;
    WriteVariable(variable.Name, variable.Vendor, variable.Attributes, variable.Value);
  }
  WriteVariable(u"StdDefaults", DefaultsVariableGuid, VolatileBoot, StandardDefaultsImage);
  WriteVariable(u"MfgDefaults", DefaultsVariableGuid, VolatileBoot, ManufacturingDefaultsImage);
}

}  // namespace

constinit EFI_HII_HANDLE gSetupFormsHandle = nullptr;

EFI_STATUS StartSetupDriver() {
  PublishVariables();
  gRouting = TRY(RequireProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>());
  const auto* database = TRY(RequireProtocol<EFI_HII_DATABASE_PROTOCOL>());
  const EFI_HANDLE driver = TRY(InstallProtocol(EFI_DEVICE_PATH_PROTOCOL::Guid, &DriverPath));
  TRY(InstallProtocol(ConfigAccess, driver));
  const auto* packages = reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(SetupPackageList);
  return database->NewPackageList(database, packages, driver, &gSetupFormsHandle);
}

EFI_STATUS OnQuestion(BoardQuestion question, EFI_STATUS (*handler)(), EFI_BROWSER_ACTION when) {
  return gHandlers.Append({question, when, handler, nullptr});
}

EFI_STATUS OnQuestionValue(BoardQuestion question, EFI_STATUS (*handler)(const EFI_IFR_TYPE_VALUE& value),
                           EFI_BROWSER_ACTION when) {
  return gHandlers.Append({question, when, nullptr, handler});
}

}  // namespace foyer::reference
