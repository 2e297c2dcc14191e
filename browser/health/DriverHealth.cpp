#include "browser/health/DriverHealth.h"

#include "browser/data/Caches.h"
#include "core/lib/Language.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/uefi/ComponentName.h"
#include "platform/uefi/DriverHealth.h"
#include "strings/Tokens.h"
#include "ui/DevicePathText.h"
#include "ui/popups/Boxes.h"

namespace foyer {
namespace {

constexpr size_t MaxMessages = 15;

struct DriverHealthNode {
  EFI_HANDLE Controller = nullptr;
  /// Null for the controller itself.
  EFI_HANDLE Child = nullptr;
  EFI_DRIVER_HEALTH_STATUS Status = EfiDriverHealthStatusHealthy;
};

constinit EFI_HANDLE gDriverHealthHandle = nullptr;
constinit Vector<DriverHealthNode> gDriverHealthList;

EFI_HANDLE FindDriver(size_t driver) {
  const auto handles = LocateHandles(EFI_DRIVER_HEALTH_PROTOCOL::Guid).ValueOr();
  return driver < handles.size() ? handles[driver] : nullptr;
}

/// Asked for anew each time, since a reconnection can unload the driver.
EFI_DRIVER_HEALTH_PROTOCOL* HealthOf(EFI_HANDLE driver) { return HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(driver); }

/// Brings the node's status up to date.
bool ReadStatus(EFI_HANDLE driver, DriverHealthNode& node, EFI_DRIVER_HEALTH_HII_MESSAGE** messages = nullptr,
                EFI_HII_HANDLE* forms = nullptr) {
  auto* health = HealthOf(driver);
  return health != nullptr &&
         Succeeded(health->GetHealthStatus(health, node.Controller, node.Child, &node.Status, messages, forms));
}

bool Repair(const DriverHealthNode& node) {
  auto* health = HealthOf(gDriverHealthHandle);
  return health != nullptr && Succeeded(health->Repair(health, node.Controller, node.Child, nullptr));
}

/// The name of the node's controller, or of the driver for a node without one, in the driver's first language.
Result<String> ComponentName(EFI_HANDLE driver, const DriverHealthNode& node) {
  auto* names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(driver);
  if (names == nullptr || names->SupportedLanguages == nullptr) return EFI_UNSUPPORTED;
  // A driver is asked in one language of its list, never with the whole list, which none would accept.
  std::string_view languages = names->SupportedLanguages;
  const AsciiString language = TRY(AsciiString::Copy(NextLanguage(languages)));

  const CHAR16* name = nullptr;
  TRY(node.Controller == nullptr
          ? names->GetDriverName(names, language.CStr(), &name)
          : names->GetControllerName(names, node.Controller, node.Child, language.CStr(), &name));
  if (name == nullptr) return EFI_NOT_FOUND;
  return String::Copy(name);
}

String WithStatus(String name, EFI_DRIVER_HEALTH_STATUS status) {
  static constexpr Str Texts[] = {Str::HealthHealthy, Str::HealthRepairRequired,    Str::HealthConfigurationRequired,
                                  Str::HealthFailed,  Str::HealthReconnectRequired, Str::HealthRebootRequired};
  if (status >= std::size(Texts)) return name;
  return Format(u"%s     %s", name.View(), HiiGetString(Texts[status]).View()).ValueOr();
}

uintptr_t NumberOf(EFI_HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

bool AddDriverHealthNode(EFI_HANDLE controller, EFI_HANDLE child) {
  DriverHealthNode node{controller, child};
  return ReadStatus(gDriverHealthHandle, node) && Succeeded(gDriverHealthList.Append(node));
}

void BuildDriverHealthList() {
  UINTN count = 0;
  EFI_HANDLE* found = nullptr;
  if (Failed(gBootServices->LocateHandleBuffer(AllHandles, nullptr, nullptr, &count, &found))) return;
  const auto handles = Vector<EFI_HANDLE>::Adopt(found, count);
  for (EFI_HANDLE controller : handles) {
    if (!AddDriverHealthNode(controller, nullptr)) continue;
    for (EFI_HANDLE child : handles) AddDriverHealthNode(controller, child);
  }
}

/// What a driver has to say about one controller.
struct HealthReport {
  Owned<EFI_DRIVER_HEALTH_HII_MESSAGE> Messages;
  EFI_HII_HANDLE Forms = nullptr;
};

HealthReport ReadReport(DriverHealthNode& node) {
  EFI_DRIVER_HEALTH_HII_MESSAGE* messages = nullptr;
  EFI_HII_HANDLE forms = nullptr;
  if (!ReadStatus(gDriverHealthHandle, node, &messages, &forms)) return {};
  return {Owned(messages), forms};
}

EFI_STATUS ShowDriverHealthMessages(const HealthReport& report) {
  const EFI_DRIVER_HEALTH_HII_MESSAGE* messages = report.Messages.Get();
  String text;
  for (size_t i = 0; messages != nullptr && i < MaxMessages && messages[i].HiiHandle != nullptr; ++i) {
    TRY(text.Append(HiiGetString(messages[i].HiiHandle, messages[i].StringId)));
    TRY(text.Append(u'\n'));
  }
  if (!text.empty()) ShowMessageBoxText(HiiGetString(Str::DriverHealth), text);
  return EFI_SUCCESS;
}

bool Agrees(Str question) {
  return ShowMessageByTokens(Str::DriverHealth, question, MessageBoxType::OkCancel) == FirstButton;
}

void Reconnect(EFI_HANDLE controller) {
  gBootServices->DisconnectController(controller, nullptr, nullptr);
  gBootServices->ConnectController(controller, nullptr, nullptr, true);
}

void RepairAllAndReboot() {
  for (const DriverHealthNode& node : gDriverHealthList) {
    if (node.Status == EfiDriverHealthStatusRepairRequired) Repair(node);
  }
  FreeDriverHealthList();
  gRuntimeServices->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

}  // namespace

String GetDriverHealthString(size_t driver) {
  EFI_HANDLE handle = FindDriver(driver);
  if (handle == nullptr) return {};
  DriverHealthNode whole;
  auto name = ComponentName(handle, whole);
  if (const auto path = DevicePathView::OfHandle(handle); !name && path) name = DevicePathToDisplayText(*path);
  if (!name) return Format(u"Driver At Handle %x", NumberOf(handle)).ValueOr();
  return ReadStatus(handle, whole) ? WithStatus(*std::move(name), whole.Status) : *std::move(name);
}

String GetControllerHealthString(size_t node) {
  if (node >= gDriverHealthList.size()) return {};
  DriverHealthNode& entry = gDriverHealthList[node];
  if (!ReadStatus(gDriverHealthHandle, entry)) return {};
  auto name = ComponentName(gDriverHealthHandle, entry);
  if (!name) name = Format(u"Controller %x Child %x", NumberOf(entry.Controller), NumberOf(entry.Child));
  return WithStatus(std::move(name).ValueOr(), entry.Status);
}

void RefreshDriverHealthList(size_t driver) {
  FreeDriverHealthList();
  gDriverHealthHandle = FindDriver(driver);
  BuildDriverHealthList();
  const uint64_t count = gDriverHealthList.size();
  WriteVariable(u"DrvHealthCtrlCnt", DrvHealthCtrlCntGuid, VolatileRuntime, BytesOf(count));
  RefreshCachedVariable(FixedVariable::DriverHealthControllerCount);
}

void FreeDriverHealthList() { gDriverHealthList.Reset(); }

EFI_HII_HANDLE ProcessDriverHealthEntry(size_t node) {
  if (node >= gDriverHealthList.size()) return nullptr;
  DriverHealthNode entry = gDriverHealthList[node];
  switch (entry.Status) {
    case EfiDriverHealthStatusHealthy:
    case EfiDriverHealthStatusFailed: ShowDriverHealthMessages(ReadReport(entry)); break;
    case EfiDriverHealthStatusRepairRequired:
      if (Repair(entry)) {
        const HealthReport report = ReadReport(entry);
        ShowDriverHealthMessages(report);
        if (entry.Status == EfiDriverHealthStatusConfigurationRequired) return report.Forms;
      }
      break;
    case EfiDriverHealthStatusConfigurationRequired:
      if (const HealthReport report = ReadReport(entry); report.Forms != nullptr) {
        ShowDriverHealthMessages(report);
        return report.Forms;
      }
      break;
    case EfiDriverHealthStatusReconnectRequired:
      if (Agrees(Str::HealthReconnectQuestion)) Reconnect(entry.Controller);
      break;
    case EfiDriverHealthStatusRebootRequired:
      if (Agrees(Str::HealthRebootQuestion)) RepairAllAndReboot();
      break;
  }
  return nullptr;
}

}  // namespace foyer
