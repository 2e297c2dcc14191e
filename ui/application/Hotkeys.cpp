#include "ui/application/Hotkeys.h"

#include "board/capture/ScreenCapture.h"
#include "board/favorites/Favorites.h"
#include "browser/security/Passwords.h"
#include "browser/setup/HotKeys.h"
#include "core/boot/HotKeys.h"
#include "platform/uefi/SimpleTextInput.h"

namespace foyer {
namespace {

constexpr UiHotkey ApplicationHotkeyTable[] = {
    // The boot menu's key may still be held down from power-on.
    {SCAN_F11, [] {}},
    {SCAN_F12, [] { static_cast<void>(ScreenCaptureHotKey()); }},
    {SCAN_F10, HotKeyF10},
    {SCAN_F7, HotKeyF7},
    {SCAN_F9, HotKeyF9, IsLoadDefaultsKeyAllowed},
    {SCAN_F1, HotKeyF1},
    {SCAN_ESC, HotKeyEscape},
    {SCAN_F5, ToggleFavoriteItem},
};

}  // namespace

const UiHotkey* FindApplicationHotkey(const KeyCodeRecord& key) {
  if (key.UnicodeChar != CHAR_NULL || !KeyMatches(key.KeyShiftState, 0)) return nullptr;
  for (const UiHotkey& hotkey : ApplicationHotkeyTable) {
    if (hotkey.ScanCode == key.ScanCode && (hotkey.IsAllowed == nullptr || hotkey.IsAllowed())) return &hotkey;
  }
  return nullptr;
}

}  // namespace foyer
