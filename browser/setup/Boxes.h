// Message, progress and timed boxes made from plain texts, for the driver's own features and for other drivers. They
// work at power-on as well as in setup.
#pragma once

#include "browser/setup/MessageBox.h"
#include "platform/protocols/PostManager.h"

namespace foyer {

/// Answers the chosen button, or `NoButton` when the box could not be shown.
uint8_t ShowMessageBoxText(std::u16string_view title, std::u16string_view message,
                           MessageBoxType type = MessageBoxType::Ok);
uint8_t ShowMessageByTokens(Str title, Str message, MessageBoxType type = MessageBoxType::Ok);

// The next three are operations of `PostManagerProtocol`, and check their arguments as such.

/// A box that one of `hotKeys` ends too: that key then goes to `key`, and `selection` is left alone. Without hot keys,
/// any key ends a box that has no buttons.
EFI_STATUS ShowMessageBoxEx(const CHAR16* title, const CHAR16* message, const CHAR16* legend, uint32_t flags,
                            uint8_t type, const EFI_STRING_ID* options, uint16_t optionCount, const HotKey* hotKeys,
                            uint16_t hotKeyCount, uint8_t* selection, HotKey* key);

/// An update also looks for input: it succeeds when there was some, and a key goes to `key`.
EFI_STATUS ShowProgressBox(ProgressCommand command, const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                           UINTN percent, void** box, HotKey* key);

/// Shows other texts or another percent in a box that `ShowProgressBox` opened, without looking for input. Null texts
/// stay as they are.
EFI_STATUS RedrawProgressBox(void* box, const CHAR16* title, const CHAR16* message, UINTN percent);

/// Returns while the box is shown. It closes when `timer` fires or is signalled; with 0 seconds it stays.
EFI_STATUS ShowTimedInfoBox(const CHAR16* title, const CHAR16* message, UINTN seconds, EFI_EVENT* timer);

}  // namespace foyer
