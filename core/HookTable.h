// The steps at which features join the core flows. Raising a hook runs all its members, in the order of the table.
#pragma once

#include <span>

#include "platform/uefi/Base.h"

namespace foyer {

/// One row of the hook table: the hook's id, and its members in the order in which they run. Every member gets the
/// same arguments, and none can keep those after it from running.
template <uint32_t Id, auto... Members>
struct Hook {
  static constexpr uint32_t HookId = Id;
  static constexpr bool IsEmpty = sizeof...(Members) == 0;

  template <typename... Arguments>
  static void Raise(Arguments&... arguments) {
    (static_cast<void>(Members(arguments...)), ...);
  }

  /// The answer of the last member, or `none` when there are no members.
  template <typename Answer, typename... Arguments>
  static Answer LastAnswer(Answer none, Arguments&... arguments) {
    ((none = Members(arguments...)), ...);
    return none;
  }

  /// Whether any member answers true. All of them run.
  static bool AnyTrue() {
    bool any = false;
    ((any |= Members()), ...);
    return any;
  }
};

enum class UiActionCode : uint32_t;
struct KeyCodeRecord;
struct MessageBoxDescriptor;
struct MouseRecord;
class VariableCache;

struct ColorScheme;

/// Quiet boot begins on a graphics output.
void CallQuietBootLogoHook();
/// Setup or the boot menu is entered for the first time in this boot.
void CallEnterSetupHook();
/// The boot options are about to be tried. This can happen more than once in a boot.
void CallBeforeBootHook();
/// Driver entry has loaded the value cache.
void CallDriverInitHook();
/// The platform has handed over.
void CallBootHandoffHook();
/// Time to look for a power-on hot key: raised by a timer, and by every loop that waits at power-on.
void CallCheckHotkeysHook();
/// Around a legacy boot.
void CallBeforeLegacyBootHook();
void CallAfterLegacyBootHook();
/// Around the start of a boot option's image.
void CallBeforeEfiBootHook();
void CallAfterEfiBootHook();
/// The edits have been written to storage.
void CallChangesSavedHook();
/// Defaults have been copied into the value cache.
void CallDefaultsLoadedHook();
/// One pass of the time-out wait.
void CallBootWaitTickHook();
/// A key has been offered to everyone, and nobody took it.
void CallKeyHandledHook();
/// The user's own defaults have been copied into the value cache.
void CallUserDefaultsRestoredHook();
/// The two default caches have been built.
void CallDefaultsCachedHook();
/// The edits have been dropped.
void CallChangesDiscardedHook();
/// A setting has been written to the value cache.
void CallSetupValueChangedHook();
/// The boot menu is to be shown.
void CallShowBootMenuHook();
/// The entry chosen in the boot menu is to be booted.
void CallBootMenuChoiceHook();
/// Setup has ended and the machine is about to be reset.
void CallSetupResetHook();
/// A boot-menu entry is about to be launched.
void CallBootMenuLaunchHook();
/// The sign-on is on the screen.
void CallSignOnDoneHook();
/// The forms are parsed and the setup screen is about to be built.
void CallSetupStartHook();
/// The text power-on screen has drawn its logo.
void CallPostLogoDrawnHook();
/// Tab has ended the quiet-boot logo.
void CallQuietBootTabHook();

/// The sign-on is done and keys can be read. True when a member drew over the screen, which must then be restored.
bool CallPostScreenReadyHook();

/// A password field is about to be stored or compared. The members encode it in place.
void CallEncodePasswordHook(std::span<char16_t> password);

/// The user has asked for the standard defaults, and is to confirm that.
EFI_STATUS CallLoadStandardDefaultsHook(const VariableCache& defaults, const MessageBoxDescriptor& question);

/// A control asks for its colours.
ColorScheme CallGetColorsHook();

/// What a key or a mouse reading means. The last member has the last word.
UiActionCode CallKeyToActionHook(const KeyCodeRecord& key);
UiActionCode CallMouseToActionHook(const MouseRecord& mouse);

}  // namespace foyer
