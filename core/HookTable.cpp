#include "core/HookTable.h"

#include <initializer_list>

#include "board/SetupCopy.h"
#include "browser/security/DiskSecurity.h"
#include "browser/security/Passwords.h"
#include "browser/setup/PostHooks.h"
#include "browser/setup/Saving.h"
#include "browser/setup/TopLevelPages.h"
#include "core/Mouse.h"
#include "core/boot/BootFlow.h"
#include "core/boot/BootMenu.h"
#include "core/boot/HotKeys.h"
#include "core/boot/TextBootMenu.h"
#include "core/post/DefaultColors.h"
#include "core/post/QuietBoot.h"
#include "ui/input/ActionCode.h"

namespace foyer {
namespace {

template <typename Signature>
using Row = std::initializer_list<Signature*>;

/// A member of a hook that passes nothing and ignores the result, whatever the function returns.
template <auto Function>
void Run() {
  static_cast<void>(Function());
}

/// Every hook with its members.
namespace table {

constexpr Row<void()> HookQuietBootLogo = {};

constexpr Row<void()> HookEnterSetup = {PromptSetupPassword, ApplyPasswordAccessHook, ReloadSetupCopy};

constexpr Row<void()> HookBeforeBoot = {};

constexpr Row<void()> HookDriverInit = {Run<CheckOsIndications>, InstallBrowserHotKeyProtocol};

constexpr Row<void()> HookBootHandoff = {};

constexpr Row<UiActionCode(const KeyCodeRecord&)> HookKeyToAction = {MapKeyToAction};

constexpr Row<void()> HookCheckHotkeys = {CheckPostHotkeys};

constexpr Row<void()> HookBeforeLegacyBoot = {};

constexpr Row<void()> HookAfterLegacyBoot = {};

constexpr Row<void()> HookBeforeEfiBoot = {MouseStop};

constexpr Row<void()> HookAfterEfiBoot = {};

constexpr Row<void()> HookChangesSaved = {};

constexpr Row<void()> HookDefaultsLoaded = {};

constexpr Row<void()> HookBootWaitTick = {};

constexpr Row<void(std::span<char16_t>)> HookEncodePassword = {EncodePasswordDefault};

constexpr Row<void(ColorScheme&)> HookGetColors = {GetDefaultColors};

constexpr Row<void()> HookKeyHandled = {};

constexpr Row<void()> HookUserDefaultsRestored = {};

constexpr Row<void()> HookDefaultsCached = {};

constexpr Row<void()> HookChangesDiscarded = {};

constexpr Row<void()> HookSetupValueChanged = {};

constexpr Row<void()> HookShowBootMenu = {ShowGraphicalBbsPopup};

constexpr Row<void()> HookBootMenuChoice = {BootSelectedDefault};

constexpr Row<void(const VariableCache&, const MessageBoxDescriptor&)> HookLoadStandardDefaults = {LoadDefaultValues};

constexpr Row<void()> HookSetupReset = {};

constexpr Row<UiActionCode(const MouseRecord&)> HookMouseToAction = {MapMouseToAction};

constexpr Row<void()> HookBootMenuLaunch = {};

constexpr Row<void()> HookSignOnDone = {};

constexpr Row<void()> HookSetupStart = {ArrangeTopLevelPages};

constexpr Row<void()> HookPostLogoDrawn = {};

constexpr Row<void()> HookQuietBootTab = {};

constexpr Row<bool()> HookPostScreenReady = {HddSecurityHookInit};

}  // namespace table

template <typename Signature, typename... Arguments>
void InvokeHook(Row<Signature> row, Arguments&&... arguments) {
  for (const auto member : row) member(arguments...);
}

/// For the steps that cannot be left out: a row without members runs the plain form.
void InvokeHookOr(Row<void()> row, void (*fallback)()) { row.size() != 0 ? InvokeHook(row) : fallback(); }

template <typename Input>
UiActionCode Translate(Row<UiActionCode(const Input&)> row, const Input& input) {
  UiActionCode code = ActionNone;
  for (const auto member : row) code = member(input);
  return code;
}

}  // namespace

void CallQuietBootLogoHook() { InvokeHookOr(table::HookQuietBootLogo, DrawQuietBootLogo); }
void CallEnterSetupHook() { InvokeHook(table::HookEnterSetup); }
void CallBeforeBootHook() { InvokeHook(table::HookBeforeBoot); }
void CallDriverInitHook() { InvokeHook(table::HookDriverInit); }
void CallBootHandoffHook() { InvokeHook(table::HookBootHandoff); }
void CallCheckHotkeysHook() { InvokeHook(table::HookCheckHotkeys); }
void CallBeforeLegacyBootHook() { InvokeHook(table::HookBeforeLegacyBoot); }
void CallAfterLegacyBootHook() { InvokeHook(table::HookAfterLegacyBoot); }
void CallBeforeEfiBootHook() { InvokeHook(table::HookBeforeEfiBoot); }
void CallAfterEfiBootHook() { InvokeHook(table::HookAfterEfiBoot); }
void CallChangesSavedHook() { InvokeHook(table::HookChangesSaved); }
void CallDefaultsLoadedHook() { InvokeHook(table::HookDefaultsLoaded); }
void CallBootWaitTickHook() { InvokeHook(table::HookBootWaitTick); }
void CallKeyHandledHook() { InvokeHook(table::HookKeyHandled); }
void CallUserDefaultsRestoredHook() { InvokeHook(table::HookUserDefaultsRestored); }
void CallDefaultsCachedHook() { InvokeHook(table::HookDefaultsCached); }
void CallChangesDiscardedHook() { InvokeHook(table::HookChangesDiscarded); }
void CallSetupValueChangedHook() { InvokeHook(table::HookSetupValueChanged); }
void CallShowBootMenuHook() { InvokeHookOr(table::HookShowBootMenu, ShowTextBootMenu); }
void CallBootMenuChoiceHook() { InvokeHookOr(table::HookBootMenuChoice, BootMenuChoiceDefault); }
void CallSetupResetHook() { InvokeHook(table::HookSetupReset); }
void CallBootMenuLaunchHook() { InvokeHook(table::HookBootMenuLaunch); }
void CallSignOnDoneHook() { InvokeHook(table::HookSignOnDone); }
void CallSetupStartHook() { InvokeHook(table::HookSetupStart); }
void CallPostLogoDrawnHook() { InvokeHook(table::HookPostLogoDrawn); }
void CallQuietBootTabHook() { InvokeHook(table::HookQuietBootTab); }

UiActionCode CallKeyToActionHook(const KeyCodeRecord& key) { return Translate(table::HookKeyToAction, key); }
UiActionCode CallMouseToActionHook(const MouseRecord& mouse) { return Translate(table::HookMouseToAction, mouse); }

void CallEncodePasswordHook(std::span<char16_t> password) { InvokeHook(table::HookEncodePassword, password); }

void CallLoadStandardDefaultsHook(const VariableCache& defaults, const MessageBoxDescriptor& question) {
  InvokeHook(table::HookLoadStandardDefaults, defaults, question);
}

ColorScheme CallGetColorsHook() {
  ColorScheme colors = {};
  InvokeHook(table::HookGetColors, colors);
  return colors;
}

bool CallPostScreenReadyHook() {
  bool drawnOver = false;
  for (const auto member : table::HookPostScreenReady) drawnOver |= member();
  return drawnOver;
}

}  // namespace foyer
