#include "board/hooks/MeHotKeys.h"

#include <utility>

#include "board/hooks/ChipsetVariables.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PostManager.h"
#include "platform/protocols/ManagementEngine.h"
#include "platform/protocols/RemoteManagement.h"
#include "platform/uefi/ConsoleControl.h"
#include "platform/uefi/SimpleTextInputEx.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr uint32_t EitherControl = EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;
constexpr uint32_t ControlAndAlt = EitherControl | EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED;

constexpr EFI_KEY_DATA MebxKeyUpper = {{0, u'P'}, {EitherControl, 0}};
constexpr EFI_KEY_DATA MebxKeyLower = {{0, u'p'}, {EitherControl, 0}};
constexpr EFI_KEY_DATA CiraKey = {{SCAN_F1, 0}, {ControlAndAlt, 0}};

constinit MeInterfaceRecord* gMeInterface = nullptr;
constinit void* gMebxKeyHandle1 = nullptr;
constinit void* gMebxKeyHandle2 = nullptr;
constinit void* gCiraKeyHandle = nullptr;
// The power-on screen can be ready more than once in a boot; each key is offered at most once, also after it was
// withdrawn.
constinit bool gMebxOffered = false;
constinit bool gCiraOffered = false;

Result<MeInterfaceRecord*> FindMeInterface() {
  if (gMeInterface == nullptr) gMeInterface = TRY(RequireProtocol<MeInterfaceRecord>());
  return gMeInterface;
}

Result<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*> ConsoleInputEx() {
  void* interface = nullptr;
  TRY(gBootServices->HandleProtocol(gSystemTable->ConsoleInHandle, &EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::Guid,
                                    &interface));
  if (interface == nullptr) return EFI_NOT_FOUND;
  return static_cast<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*>(interface);
}

bool RemoteManagementOwnsBoot(const RemoteManagementProtocol& remote) {
  return RemoteAnswer(remote.RedirectionActive) || RemoteAnswer(remote.SessionActive);
}

void ShowString(Str name) {
  if (const String text = HiiGetString(name); !text.IsNull()) PostMgrShowPostMessage(text.CStr());
}

EFI_STATUS SetConsoleGraphicsModeNotify(EFI_EVENT event, void*) {
  auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  const EFI_STATUS status =
      console != nullptr ? console->SetMode(console, EfiConsoleControlScreenGraphics) : EFI_NOT_FOUND;
  gBootServices->CloseEvent(event);
  return status;
}

// The console shows text while the management engine's menu runs, and graphics again once it says that it is over.
void LeaveGraphicsUntilMebxEnds() {
  auto* console = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  if (console == nullptr) return;
  EFI_CONSOLE_CONTROL_SCREEN_MODE mode = EfiConsoleControlScreenText;
  if (Failed(console->GetMode(console, &mode, nullptr, nullptr)) || mode != EfiConsoleControlScreenGraphics) return;
  console->SetMode(console, EfiConsoleControlScreenText);
  if (auto event = Event::Create(
          EVT_NOTIFY_SIGNAL, TPL_CALLBACK,
          [](EFI_EVENT self, void* context) { static_cast<void>(SetConsoleGraphicsModeNotify(self, context)); },
          nullptr, &MebxEventGroup)) {
    static_cast<void>(event->Release());
  }
}

EFI_STATUS MebxHotKeyNotify(EFI_KEY_DATA*) {
  MeInterfaceRecord* me = TRY(FindMeInterface());
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* input = TRY(ConsoleInputEx());
  input->UnregisterKeyNotify(input, std::exchange(gMebxKeyHandle2, nullptr));
  if ((me->Requests & MeInterfaceRecord::MebxRequested) != 0) return EFI_SUCCESS;
  me->Requests |= MeInterfaceRecord::MebxRequested;
  ShowString(Str::MebxEntering);
  LeaveGraphicsUntilMebxEnds();
  return EFI_SUCCESS;
}

EFI_STATUS CiraHotKeyNotify(EFI_KEY_DATA*) {
  MeInterfaceRecord* me = TRY(FindMeInterface());
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* input = TRY(ConsoleInputEx());
  input->UnregisterKeyNotify(input, std::exchange(gCiraKeyHandle, nullptr));
  me->RemoteAssistance |= MeInterfaceRecord::RemoteAssistanceRequested;
  ShowString(Str::CiraRequesting);
  return EFI_SUCCESS;
}

bool MebxMenuAllowed() {
  const auto* remote = LocateProtocol<RemoteManagementProtocol>();
  if (remote == nullptr || RemoteManagementOwnsBoot(*remote)) return false;
  const auto chipset = ReadVariable<IntelSetupVariable>(IntelSetupName, SetupVariableGuid);
  if (!chipset || chipset->MeMenuState == IntelSetupVariable::MeMenuHidden) return false;
  auto* status = LocateProtocol<MeStatusProtocol>();
  uint32_t answer = MeStatusProtocol::Query;
  if (status == nullptr) return false;
  status->GetStatus(&answer);
  return answer == 0;
}

}  // namespace

bool RegisterMebxHotKey() {
  if (!MebxMenuAllowed()) return false;
  const auto me = FindMeInterface();
  if (!me) return false;
  // Once the key has been pressed, each later pass keeps the console in text until the engine's menu is over.
  if (((*me)->Requests & MeInterfaceRecord::MebxRequested) != 0) {
    LeaveGraphicsUntilMebxEnds();
    return false;
  }
  if (std::exchange(gMebxOffered, true)) return false;
  ShowString(Str::MebxPrompt);
  const auto input = ConsoleInputEx();
  if (!input) return false;
  (*input)->RegisterKeyNotify(*input, &MebxKeyUpper, MebxHotKeyNotify, &gMebxKeyHandle1);
  (*input)->RegisterKeyNotify(*input, &MebxKeyLower, MebxHotKeyNotify, &gMebxKeyHandle2);
  return false;
}

bool RegisterCiraHotKey() {
  if (gCiraOffered) return false;
  const auto me = FindMeInterface();
  const auto* remote = LocateProtocol<RemoteManagementProtocol>();
  if (!me || remote == nullptr) return false;
  const auto extension = ReadVariable<MeBiosExtensionSetupVariable>(MeBiosExtensionSetupName, MeBiosExtensionSetupGuid);
  if (!extension || extension->RemoteAssistance == 0) return false;
  if (((*me)->RemoteAssistance & MeInterfaceRecord::RemoteAssistanceAvailable) == 0) return false;
  if (RemoteManagementOwnsBoot(*remote)) return false;
  const auto input = ConsoleInputEx();
  if (!input) return false;
  gCiraOffered = true;
  ShowString(Str::CiraPrompt);
  (*input)->RegisterKeyNotify(*input, &CiraKey, CiraHotKeyNotify, &gCiraKeyHandle);
  return false;
}

EFI_STATUS UnregisterMeHotKeys() {
  ShowString(Str::MeEnterSetup);
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* input = TRY(ConsoleInputEx());
  EFI_STATUS status = EFI_SUCCESS;
  for (void** handle : {&gCiraKeyHandle, &gMebxKeyHandle1, &gMebxKeyHandle2}) {
    status = input->UnregisterKeyNotify(input, std::exchange(*handle, nullptr));
  }
  return status;
}

}  // namespace foyer
