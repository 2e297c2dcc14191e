// The modal message box whose title and message are HII strings.
#pragma once

#include "core/lib/HiiString.h"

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

}  // namespace foyer
