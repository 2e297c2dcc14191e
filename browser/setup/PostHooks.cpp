#include "browser/setup/PostHooks.h"

#include "browser/security/DiskSecurity.h"
#include "core/HookTable.h"
#include "core/Mouse.h"
#include "core/boot/BootFlow.h"
#include "core/boot/BootMenu.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PostImage.h"
#include "core/post/PostScreen.h"
#include "graphics/screen/Screen.h"
#include "platform/SetupSignals.h"
#include "platform/protocols/BrowserHotKey.h"
#include "platform/uefi/SimpleTextOutput.h"
#include "ui/GraphicsSession.h"
#include "ui/popups/BootDevicePopup.h"

namespace foyer {
namespace {

EFI_STATUS GetHotKeyState(uint8_t* setupRequested, uint32_t* bootFlow) {
  if (setupRequested == nullptr || bootFlow == nullptr) return EFI_INVALID_PARAMETER;
  CallCheckHotkeysHook();
  *setupRequested = gSetupRequested;
  *bootFlow = std::to_underlying(gPendingBootFlow);
  return gSetupRequested || gPendingBootFlow != BootFlow::Normal ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS StopHotKeyTimerForCaller() {
  StopHotkeyTimer();
  return EFI_SUCCESS;
}

constexpr BrowserHotKeyProtocol HotKeyService = {GetHotKeyState, StopHotKeyTimerForCaller, HddSecurityBeforeBoot};

}  // namespace

void InstallBrowserHotKeyProtocol() { static_cast<void>(InstallProtocol(HotKeyService)); }

bool PreSetupCheckDefault() { return false; }

void ShowGraphicalBbsPopup() {
  StopImageAnimations();
  if (Failed(StartGraphicsScreen())) return;
  MouseInit();
  MouseRestore(&gGraphicsScreen.Pointer);
  RunBootDevicePopup();
  MouseStop();
  StopGraphicsScreen();
  if (auto* console = gSystemTable->ConOut) console->ClearScreen(console);
}

void BootSelectedDefault() {
  WriteVariable(u"BbsPopupCalled", BbsPopupCalledGuid, VolatileBoot, BytesOf(BbsPopupCalledMark));
  BootMenuChoiceDefault();
}

}  // namespace foyer
