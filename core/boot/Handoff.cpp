#include "core/boot/Handoff.h"

#include "browser/data/Caches.h"
#include "browser/security/Passwords.h"
#include "browser/setup/SetupRun.h"
#include "core/HookTable.h"
#include "core/Mouse.h"
#include "core/boot/BootFlow.h"
#include "core/boot/Launch.h"
#include "core/boot/LegacyGroups.h"
#include "core/lib/Debug.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PlatformLanguages.h"
#include "core/post/PostImage.h"
#include "core/post/PostScreen.h"
#include "core/post/PostStatus.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/SimpleTextInput.h"
#include "platform/uefi/SimpleTextOutput.h"
#include "strings/Tokens.h"

namespace foyer {

constinit size_t gHandoffNesting = 0;
constinit bool gInSetup = false;
constinit bool gForceSetup = false;

namespace {

constexpr uint32_t UserSetupCode = 0x03050007;

/// Values of `Timeout`, in seconds.
constexpr uint16_t DefaultTimeout = 10;
constexpr uint16_t WaitForKeyForever = UINT16_MAX;
constexpr uint16_t FirstOverlongTimeout = 6553;
constexpr uint64_t LongestWait = Milliseconds(6'553'400);

constinit bool gSetupUiEntered = false;

bool IsSingleAttempt() { return gPendingBootFlow == BootFlow::SingleAttempt; }
bool HasRequest() { return gSetupRequested || gPendingBootFlow != BootFlow::Normal; }

void EnsureValueCache() {
  if (!gValueCache.IsLoaded()) LoadVariableCache();
}

uint16_t ReadTimeout() {
  const Result<Buffer> stored = ReadVariableOrStatus(FixedVariable::Timeout);
  if (stored) {
    if (const auto seconds = ReadAt<uint16_t>(*stored)) return *seconds;
  }
  // A missing or broken time-out is replaced; one that there was no memory to read is the user's, and stays.
  if (stored.Status() != EFI_OUT_OF_RESOURCES) WriteVariableByIndex(FixedVariable::Timeout, BytesOf(DefaultTimeout));
  return DefaultTimeout;
}

/// A flow that another driver has set holds over the one of an early hot key. False when the hand-over must end.
bool TakeUpEarlyHotKey() {
  CallCheckHotkeysHook();
  if (!HasRequest()) return true;
  const BootFlow stored = ReadBootFlow();
  if (stored == BootFlow::SingleAttempt) return false;
  if (stored == BootFlow::Normal) {
    WriteBootFlow(gPendingBootFlow);
  } else {
    gPendingBootFlow = BootFlow::Normal;
  }
  return true;
}

void WaitForHotKey(uint16_t seconds) {
  Event timer;
  if (seconds != WaitForKeyForever) {
    const uint64_t period = seconds < FirstOverlongTimeout ? Seconds(seconds) : LongestWait;
    timer = CreateTimerEvent(nullptr, nullptr, TimerRelative, period).ValueOr();
    if (!timer) return;
  }
  while (!HasRequest() && !(timer && timer.Fired())) {
    CallCheckHotkeysHook();
    CallBootWaitTickHook();
  }
}

/// Runs the boot flow, the time-out, and the flow of a key that is pressed during it. False when the hand-over must
/// end.
bool RunBootFlow() {
  gPostStatus = PostStatus::Waiting;
  const uint16_t timeout = ReadTimeout();
  if (!TakeUpEarlyHotKey()) return false;

  const EFI_STATUS verdict = ApplyBootFlow();
  if (verdict == EFI_UNSUPPORTED) gForceSetup = true;
  // A single attempt is not to stop for a password, so it is refused while one is owed.
  if (IsSingleAttempt()) return gAccessLevel != AccessLevel::Undecided || !GetPasswordInstalledState().Any();
  gPendingBootFlow = BootFlow::Normal;
  if (gForceSetup || verdict == EFI_NOT_STARTED || timeout == 0) return true;

  WaitForHotKey(timeout);
  if (gPendingBootFlow != BootFlow::Normal) {
    WriteBootFlow(gPendingBootFlow);
    ApplyBootFlow();
    // Once it has run, a flow is no longer pending, here as before the wait: setup after it is that of the normal
    // flow, with its tabs.
    if (!IsSingleAttempt()) gPendingBootFlow = BootFlow::Normal;
  }
  return true;
}

EFI_STATUS RunRequestedSetup() {
  const ScopedValue silence(gPostMessagesAllowed, false);
  const ScopedValue inSetup(gInSetup, true);
  gPostStatus = PostStatus::EnteringSetup;
  ResetConsoleInput();
  const EFI_STATUS status = RunSetup();
  gSetupRequested = false;
  return status;
}

/// Answers setup's status, if it ran.
std::optional<EFI_STATUS> CheckPasswordAndRunSetup() {
  CheckBootPassword(false);
  EnsureValueCache();
  if (!gSetupRequested) return {};
  return RunRequestedSetup();
}

/// Preparing for setup is what gives the browser's settings variable its full size.
void CompleteBrowserSettings() {
  if (ReadVariableByIndex(FixedVariable::BrowserSettings).size() < sizeof(BrowserSettings)) {
    BrowserTeardown(PrepareSetupData());
  }
}

std::optional<uint16_t> TakeBootNext() {
  uint16_t number = 0;
  if (ReadVariableInto(u"BootNext", EFI_GLOBAL_VARIABLE, MutableBytesOf(number)).ValueOr() != sizeof(number)) return {};
  DeleteVariable(u"BootNext", EFI_GLOBAL_VARIABLE, PersistentRuntime);
  return number;
}

/// `BootOrder` up to its first inactive entry.
Vector<uint16_t> ActiveBootOrder() {
  Vector<uint16_t> order = ReadStoredOrder(OptionKind::Boot).ValueOr();
  for (size_t i = 0; i < order.size(); ++i) {
    const BootOption* option = FindBootOption(order[i]);
    if (option == nullptr || !option->IsActive()) order.Truncate(i);
  }
  return order;
}

/// A legacy option is worth trying only when its first device is enabled.
bool IsBootable(uint16_t number) {
  const BootOption* option = FindBootOption(number);
  if (option == nullptr || !option->IsActive()) return false;
  if (!option->IsLegacy()) return true;
  Buffer groups = ReadStoredLegacyDevOrder().ValueOr();
  const auto entries = LegacyGroupAt(groups, option->LegacyGroupOffset).ValueOr().Entries;
  return !entries.empty() && IsLegacyEntryEnabled(entries[0]);
}

void TellNothingBoots() {
  if (auto* console = gSystemTable->ConOut) console->OutputString(console, HiiGetString(Str::NoOptionToBoot).CStr());
  UINTN index = 0;
  if (auto* keyboard = gSystemTable->ConIn) gBootServices->WaitForEvent(1, &keyboard->WaitForKey, &index);
}

/// The attempts of one hand-over. Each step answers a status only when the hand-over ends with it.
class BootAttempts {
 public:
  std::optional<EFI_STATUS> Run(EFI_STATUS statusSoFar) {
    gPostStatus = PostStatus::Booting;
    CallBeforeBootHook();
    if (const auto next = TakeBootNext()) {
      if (IsSingleAttempt()) return statusSoFar;
      BootOptionByNumber(*next);
    }

    const Vector<uint16_t> order = ActiveBootOrder();
    if (!gSetupRequested) MouseStop();
    while (true) {
      if (const auto status = Walk(order)) return status;
      if (BootFlowFallback() != EFI_NOT_STARTED) return {};
      if (order.empty()) TellNothingBoots();
      CallCheckHotkeysHook();
      if (gSetupRequested) return {};
      // No other flow can start from here, and a pending one would keep all further keys from being read.
      gPendingBootFlow = BootFlow::Normal;
    }
  }

 private:
  std::optional<EFI_STATUS> Walk(std::span<const uint16_t> order) {
    for (size_t i = 0; i < order.size(); ++i) {
      if (!IsBootable(order[i])) continue;
      const EFI_STATUS status = BootOptionByNumber(order[i], order.subspan(i));
      if (!std::exchange(attempted_, true)) SignalProtocolEvent(FirstBootAttemptEventGuid);
      if (IsSingleAttempt()) return status;
    }
    return {};
  }

  bool attempted_ = false;
};

/// Boots, enters setup when nothing does, and boots again.
EFI_STATUS RunMainLoop() {
  BootAttempts attempts;
  EFI_STATUS status = EFI_UNSUPPORTED;
  // Setup that twice running has not had the memory to start would be tried again without end.
  int setupsWithoutMemory = 0;
  while (true) {
    const std::optional<EFI_STATUS> setup = CheckPasswordAndRunSetup();
    setupsWithoutMemory = setup == EFI_OUT_OF_RESOURCES ? setupsWithoutMemory + 1 : 0;
    if (setupsWithoutMemory == 2) return EFI_OUT_OF_RESOURCES;
    status = setup.value_or(status);
    if (!gForceSetup) {
      CompleteBrowserSettings();
      if (const auto end = attempts.Run(status)) return *end;
    }
    gSetupRequested = true;
  }
}

void EndBootHandoff() {
  gPendingBootFlow = BootFlow::Normal;
  WriteBootFlow(BootFlow::Normal);
}

}  // namespace

EFI_STATUS PostMgrBootHandoff() {
  const ScopedValue nesting(gHandoffNesting, gHandoffNesting + 1);
  if (gHandoffNesting > 1) {
    gSetupRequested = true;
    return CheckPasswordAndRunSetup().value_or(EFI_UNSUPPORTED);
  }

  CallBootHandoffHook();
  EnsurePostScreen();
  EnsureValueCache();
  StopHotkeyTimer();

  const ApplicationTpl tpl;
  LoadBootOptions();
  InitPlatformLanguage();
  UpdateVersionString();
  const EFI_STATUS status = RunBootFlow() ? RunMainLoop() : EFI_UNSUPPORTED;
  EndBootHandoff();
  return status;
}

void EnterSetupUi() {
  // An animated logo is taken down before the setup password prompt, rather than left frozen behind it.
  StopRunningAnimations();
  if (std::exchange(gSetupUiEntered, true)) return SignalProtocolEvent(SetupEnterEventGuid);

  LeaveGraphicsConsole();
  CallEnterSetupHook();
  SignalProtocolEvent(SetupEnterEventGuid);
  ReportStatusCodeEx(StatusCodeType::Progress, UserSetupCode);
}

}  // namespace foyer
