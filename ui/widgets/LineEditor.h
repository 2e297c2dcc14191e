// One line of text being typed: its characters, the caret, and the way back. It draws nothing.
#pragma once

#include "core/lib/String.h"
#include "ui/input/ActionCode.h"

namespace foyer {

/// The text may be a password, so it never moves in memory, and is wiped with the editor.
class LineEditor {
 public:
  LineEditor() = default;
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;
  ~LineEditor();

  /// Makes room for `capacity` characters. Typing stops at `typingLimit` of them.
  EFI_STATUS Initialize(size_t capacity, size_t typingLimit);

  std::u16string_view Text() const { return {text_.data(), length_}; }
  /// The whole buffer: the text, then zeros.
  std::span<const char16_t> Field() const { return text_; }
  /// Takes as much as there is room for, and puts the caret behind it.
  void SetText(std::u16string_view text);

  /// Until an edit begins the text counts as selected: typing replaces it, and erasing empties it.
  bool IsEditing() const { return editing_; }
  void EndEdit();
  /// Also brings back the text from before the edit.
  void CancelEdit();

  // These three begin an edit.
  void Type(char16_t character);
  void MoveCaretTo(size_t index);
  /// Acts on Left, Right, Home, End, Backspace and Delete; false for any other code.
  bool ApplyEditingKey(UiActionCode code);

  size_t Caret() const { return caret_; }
  bool IsCaretLit() const { return caretLit_; }
  /// Counts one timer action. True when the caret has blinked.
  bool Blink();

 private:
  static constexpr uint8_t BlinkTicks = 5;

  void BeginEdit();
  /// False when an edit was in progress, whose text stays.
  bool BeginFreshEdit();
  void Erase(size_t index);

  Vector<char16_t> text_;
  Vector<char16_t> undo_;
  size_t typingLimit_ = 0;
  size_t length_ = 0;
  size_t caret_ = 0;
  bool editing_ = false;
  bool caretLit_ = true;
  uint8_t ticksToBlink_ = BlinkTicks;
};

}  // namespace foyer
