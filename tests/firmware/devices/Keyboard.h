// The keyboard, and the names of its keys.
#pragma once

#include <deque>
#include <list>

#include "platform/uefi/SimpleTextInputEx.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

/// The keys that have a scan code and no character carry that code.
enum class Key : uint16_t {
  Up = SCAN_UP,
  Down,
  Right,
  Left,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Esc,
  Pause = SCAN_PAUSE,
  Backspace = 0x100 | CHAR_BACKSPACE,
  Tab = 0x100 | CHAR_TAB,
  Enter = 0x100 | CHAR_CARRIAGE_RETURN,
  Space = 0x100 | ' ',
};

struct Keystroke {
  constexpr Keystroke(Key key) {
    const auto code = static_cast<uint16_t>(key);
    Code = code < 0x100 ? EFI_INPUT_KEY{code, 0} : EFI_INPUT_KEY{SCAN_NULL, static_cast<CHAR16>(code & 0xFF)};
  }
  constexpr Keystroke(char16_t character) : Code{SCAN_NULL, character} {}

  constexpr Keystroke With(uint32_t modifiers) const {
    Keystroke key = *this;
    key.Modifiers |= modifiers;
    return key;
  }

  EFI_INPUT_KEY Code{};
  uint32_t Modifiers = 0;
};

constexpr Keystroke Shift(Keystroke key) { return key.With(EFI_LEFT_SHIFT_PRESSED); }
constexpr Keystroke Ctrl(Keystroke key) { return key.With(EFI_LEFT_CONTROL_PRESSED); }
constexpr Keystroke Alt(Keystroke key) { return key.With(EFI_LEFT_ALT_PRESSED); }

class Keyboard {
 public:
  /// Puts a key into the buffer and runs nothing but its notifications: for bursts, and for keys held at power-on.
  void Queue(Keystroke key);
  size_t Queued() const { return buffer_.size(); }
  void Flush() { buffer_.clear(); }
  /// The EFI_*_LOCK_ACTIVE bits.
  uint8_t Locks = 0;

  // For the other parts of the firmware.
  void Connect(EFI_SYSTEM_TABLE& table);
  void PowerOff();
  size_t Notifications() const { return notifications_.size(); }

 private:
  using Extended = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;
  struct Notification {
    EFI_KEY_DATA Key;
    EFI_KEY_NOTIFY_FUNCTION Notify;
  };

  void CheckForKey(EFI_EVENT event, void*);
  EFI_STATUS ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* key);
  EFI_STATUS ReadKeyStrokeEx(Extended*, EFI_KEY_DATA* key);
  EFI_STATUS SetState(Extended*, const uint8_t* toggleState);
  EFI_STATUS RegisterKeyNotify(Extended*, const EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify, void** registration);
  EFI_STATUS UnregisterKeyNotify(Extended*, void* registration);

  EFI_SIMPLE_TEXT_INPUT_PROTOCOL simple_{};
  Extended extended_{};
  std::deque<EFI_KEY_DATA> buffer_;
  std::list<Notification> notifications_;
};

}  // namespace foyer::test
