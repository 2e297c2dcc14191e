// The field in which a line of text is typed: in a setup row, in a popup, or in a dialog.
#pragma once

#include "ui/UiControl.h"
#include "ui/widgets/LineEditor.h"

namespace foyer {

/// A light box, or the layout's picture that matches the value buttons of the setup rows.
enum class FieldLook : bool { Box, Picture };

/// Its owner initialises `Editor`, places the field, and decides which characters may be typed and what ends an edit.
class UiEditField : public UiControl {
 public:
  explicit UiEditField(FieldLook look = FieldLook::Box);

  /// With the focus the text scrolls to keep the caret in sight; without it, a long text is cut short.
  EFI_STATUS Draw() override;
  /// Blinks the caret, puts it where the field is clicked, and takes the editing keys and printable ASCII characters.
  EFI_STATUS HandleAction(ActionRecord& action) override;
  /// Ends an edit, and leaves its text.
  EFI_STATUS SetFocus(bool focus) override;

  LineEditor Editor;
  /// Every character is shown as an asterisk.
  bool Masked = false;
  /// A text attribute for the colour of the text on the picture, or 0.
  uint8_t Attribute = 0;
  /// The body font, unless it is changed.
  FontSize Font;

 private:
  Rect TextArea() const;
  Result<String> ShownText() const;
  std::u16string_view ScrollToCaret(std::u16string_view text);
  EFI_STATUS PlaceCaret(int pointerX);

  FieldLook look_;
  size_t firstShown_ = 0;
};

constexpr bool IsPrintableAscii(char16_t character) { return character >= ' ' && character <= '~'; }

}  // namespace foyer
