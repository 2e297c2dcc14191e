#include "core/HookTable.h"

#include "board/SetupSnapshot.h"
#include "board/boardscope/Boardscope.h"
#include "board/bootnames/DriveNames.h"
#include "board/bootnames/NamedBoot.h"
#include "board/bootnames/NamedBootPopup.h"
#include "board/clock/ClockGenerator.h"
#include "board/fan/FanTuning.h"
#include "board/favorites/Favorites.h"
#include "board/gwt/GwtSchedule.h"
#include "board/hdddozer/HddDozer.h"
#include "board/hooks/BootHooks.h"
#include "board/hooks/BootLogo.h"
#include "board/hooks/Handoff.h"
#include "board/hooks/MeHotKeys.h"
#include "board/hooks/PowerOn.h"
#include "board/hooks/SetupHooks.h"
#include "board/memtiming/MemoryTiming.h"
#include "board/thunderbolt/Thunderbolt.h"
#include "board/userdefaults/ProfileFileDialog.h"
#include "board/userdefaults/UserDefaults.h"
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
#include "update/RequestMail/RequestMail.h"
#include "update/copydriver/CopyDriver.h"
#include "update/flash/Rapidburn.h"
#include "update/kitloader/Kitloader.h"
#include "update/skyburn/Skyburn.h"

namespace foyer {
namespace {

/// The member that holds a place in a row, and does nothing.
EFI_STATUS EmptyHandler() { return EFI_SUCCESS; }

/// Every hook, under the id by which a board's documentation knows it, with its members. A row without members runs
/// nothing, unless its step cannot be left out: then the plain form of that step runs.
struct HookTable {
  using QuietBootLogo = Hook<0xFFFF0001, ScreenInitHook, SignalConOutReadyHook>;
  using PostScreenReady =
      Hook<0xFFFF0002, PasswordClearHook, MemoryTimingEditorHook, PreSetupCheckDefault, CheckGraphicsCardCount,
           ShowPostBanner, RemoteSetupRequestHook, HddSecurityHookInit, RegisterMebxHotKey, RegisterCiraHotKey>;
  // The setup password is asked here, as the first member, since a row's plain step never runs beside members and what
  // follows depends on the access it gives.
  using EnterSetup =
      Hook<0xFFFF0003, PromptSetupPassword, WriteBoardTokenHook, ApplyPasswordAccessHook, UnregisterMeHotKeys,
           ThunderboltStatusHook, SnapshotSetupVariables, RenameHardDriveBootOptions, InstallCopyDriverProtocol,
           InstallKitloaderProtocol, FanTuningHook, LoadNamedBootEntries, InstallSkyburnProtocol, SetupFavoriteInitHook,
           InstallRequestMailProtocol, InstallBoardscopeProtocol, InstallGwtScheduleProtocol>;
  using BeforeBoot = Hook<0xFFFF0004, RemoteBootRequestHook, EmptyHandler, NamedBootPopupHook>;
  using DriverInit = Hook<0xFFFF0005, CheckOsIndications, InstallBrowserHotKeyProtocol>;
  using BootHandoff =
      Hook<0xFFFF0006, ShowPostErrorsAndWait, RapidburnRegister, EmptyHandler, SetBootManagerVariableHook,
           ShowBootFailureCountdown, SyncEnterSetupRequest, HddDozerInitHook>;
  using KeyToAction = Hook<0xFFFF0007, MapKeyToAction>;
  using CheckHotkeys = Hook<0xFFFF0008, CheckPostHotkeys>;
  using BeforeLegacyBoot = Hook<0xFFFF0009>;
  using AfterLegacyBoot = Hook<0xFFFF000A>;
  using BeforeEfiBoot = Hook<0xFFFF000B, MouseStop, ApplyAcpiExitFlag, CallAcpiUpdateHook, CallBoardHookProtocol0,
                             RestoreLogoStripBackground>;
  using AfterEfiBoot = Hook<0xFFFF000C, EmptyHandler, CallBoardHookProtocol1>;
  using ChangesSaved = Hook<0xFFFF000D, EmptyHandler, AdjustIntelSetupForUsb, SaveSetupFavorites, ApplyClockSettings>;
  using DefaultsLoaded = Hook<0xFFFF000E, EmptyHandler, UpdateSecureBootState, CopyBoardInfoToSetup>;
  using BootWaitTick = Hook<0xFFFF000F>;
  // Reserved for boards; nothing raises them.
  using Spare10 = Hook<0xFFFF0010>;
  using Spare11 = Hook<0xFFFF0011>;
  using Spare12 = Hook<0xFFFF0012>;
  using Spare13 = Hook<0xFFFF0013>;
  using EncodePassword = Hook<0xFFFF0014, EncodePasswordDefault>;
  using GetColors = Hook<0xFFFF0015, GetDefaultColors>;
  using KeyHandled = Hook<0xFFFF0016>;
  using UserDefaultsRestored = Hook<0xFFFF0017>;
  using DefaultsCached = Hook<0xFFFF0018>;
  using ChangesDiscarded = Hook<0xFFFF0019, EmptyHandler, UpdateSecureBootState>;
  using SetupValueChanged = Hook<0xFFFF001A>;
  using ShowBootMenu = Hook<0xFFFF001B, ShowGraphicalBbsPopup>;
  using BootMenuChoice = Hook<0xFFFF001C, BootSelectedDefault>;
  using LoadStandardDefaults = Hook<0xFFFF001D, LoadDefaultValues>;
  using SetupReset = Hook<0xFFFF001E, EmptyHandler, ThunderboltChangeResetHook, ResetIfSetupChanged>;
  using MouseToAction = Hook<0xFFFF001F, MapMouseToAction>;
  using BootMenuLaunch = Hook<0xFFFF0020>;
  using SignOnDone = Hook<0xFFFF0021>;
  using SetupStart = Hook<0xFFFF0022, ArrangeTopLevelPages, DiskInfoReadyHook, InstallHddDozerProtocol,
                          InstallUserDefaultProtocol, ProfileToDiskHook>;
  using PostLogoDrawn = Hook<0xFFFF0023, EmptyHandler, SignalConOutReadyHook>;
  // Reserved for a board's own pointing device; nothing raises it.
  using MouseInput = Hook<0xFFFF0024>;
  using QuietBootTab = Hook<0xFFFF0025>;
};

template <typename Row>
void RaiseOr(void (*plainStep)()) {
  if constexpr (Row::IsEmpty) {
    plainStep();
  } else {
    Row::Raise();
  }
}

}  // namespace

void CallQuietBootLogoHook() { RaiseOr<HookTable::QuietBootLogo>(DrawQuietBootLogo); }
void CallEnterSetupHook() { HookTable::EnterSetup::Raise(); }
void CallBeforeBootHook() { HookTable::BeforeBoot::Raise(); }
void CallDriverInitHook() { HookTable::DriverInit::Raise(); }
void CallBootHandoffHook() { HookTable::BootHandoff::Raise(); }
void CallCheckHotkeysHook() { HookTable::CheckHotkeys::Raise(); }
void CallBeforeLegacyBootHook() { HookTable::BeforeLegacyBoot::Raise(); }
void CallAfterLegacyBootHook() { HookTable::AfterLegacyBoot::Raise(); }
void CallBeforeEfiBootHook() { HookTable::BeforeEfiBoot::Raise(); }
void CallAfterEfiBootHook() { HookTable::AfterEfiBoot::Raise(); }
void CallChangesSavedHook() { HookTable::ChangesSaved::Raise(); }
void CallDefaultsLoadedHook() { HookTable::DefaultsLoaded::Raise(); }
void CallBootWaitTickHook() { HookTable::BootWaitTick::Raise(); }
void CallKeyHandledHook() { HookTable::KeyHandled::Raise(); }
void CallUserDefaultsRestoredHook() { HookTable::UserDefaultsRestored::Raise(); }
void CallDefaultsCachedHook() { HookTable::DefaultsCached::Raise(); }
void CallChangesDiscardedHook() { HookTable::ChangesDiscarded::Raise(); }
void CallSetupValueChangedHook() { HookTable::SetupValueChanged::Raise(); }
void CallShowBootMenuHook() { RaiseOr<HookTable::ShowBootMenu>(ShowTextBootMenu); }
void CallBootMenuChoiceHook() { RaiseOr<HookTable::BootMenuChoice>(BootMenuChoiceDefault); }
void CallSetupResetHook() { HookTable::SetupReset::Raise(); }
void CallBootMenuLaunchHook() { HookTable::BootMenuLaunch::Raise(); }
void CallSignOnDoneHook() { HookTable::SignOnDone::Raise(); }
void CallSetupStartHook() { HookTable::SetupStart::Raise(); }
void CallPostLogoDrawnHook() { HookTable::PostLogoDrawn::Raise(); }
void CallQuietBootTabHook() { HookTable::QuietBootTab::Raise(); }

bool CallPostScreenReadyHook() { return HookTable::PostScreenReady::AnyTrue(); }

UiActionCode CallKeyToActionHook(const KeyCodeRecord& key) {
  return HookTable::KeyToAction::LastAnswer(ActionNone, key);
}
UiActionCode CallMouseToActionHook(const MouseRecord& mouse) {
  return HookTable::MouseToAction::LastAnswer(ActionNone, mouse);
}

void CallEncodePasswordHook(std::span<char16_t> password) { HookTable::EncodePassword::Raise(password); }

EFI_STATUS CallLoadStandardDefaultsHook(const VariableCache& defaults, const MessageBoxDescriptor& question) {
  return HookTable::LoadStandardDefaults::LastAnswer(EFI_SUCCESS, defaults, question);
}

ColorScheme CallGetColorsHook() {
  ColorScheme colors = {};
  HookTable::GetColors::Raise(colors);
  return colors;
}

}  // namespace foyer
