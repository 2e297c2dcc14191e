// Message, progress and timed boxes, for the driver's own features and for other drivers: those whose texts are HII
// strings, and those made from plain texts. They work at power-on as well as in setup.
#pragma once

#include "core/lib/HiiString.h"
#include "platform/protocols/PostManager.h"

namespace foyer {

struct MessageBoxDescriptor {
  constexpr MessageBoxDescriptor(Str title, Str message) : Title(TokenOf(title)), Message(TokenOf(message)) {}
  constexpr MessageBoxDescriptor(EFI_STRING_ID title, EFI_STRING_ID message, EFI_HII_HANDLE messageHandle = nullptr)
      : Title(title), Message(message), MessageHandle(messageHandle) {}

  /// Always one of the driver's own strings.
  EFI_STRING_ID Title;
  EFI_STRING_ID Message;
  /// Null for the driver's own strings.
  EFI_HII_HANDLE MessageHandle = nullptr;
};

/// Only the low four bits choose the buttons.
enum class MessageBoxType : uint8_t {
  TextOnly = 0,
  Ok = 1,
  OkCancel = 2,
  YesNo = 3,
  CustomButtons = 4,
  Progress = 5,
  NoButtons = 6,
  YesNoPreferNo = 7,
  Information = 17,
};

/// The first button (Ok, Yes), the second one or Esc, and a box that could not be shown.
inline constexpr uint8_t FirstButton = 0;
inline constexpr uint8_t SecondButton = 1;
inline constexpr uint8_t NoButton = 255;

/// Answers the chosen button. It needs the graphical screen, but no running setup.
uint8_t ShowMessageBox(const MessageBoxDescriptor& descriptor, MessageBoxType type);

/// True when the user answers Yes.
inline bool Confirm(const MessageBoxDescriptor& question) {
  return ShowMessageBox(question, MessageBoxType::YesNo) == FirstButton;
}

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
