// The one-line text field of the edit controls and of the text-entry popup.
#pragma once

#include <string_view>

#include "graphics/PixelBuffer.h"

namespace foyer {

struct EditLine {
  std::u16string_view Text;
  FontSize Font;
  /// The field has the keyboard.
  bool Open = false;
  /// False shows the whole text selected, as before the first key of an edit.
  bool Editing = false;
  size_t Caret = 0;
  bool ShowCaret = false;
  /// On the layout's picture, whose size the field then takes, instead of a light box.
  bool ImageBackground = false;
  /// A text attribute for the text's colour on the picture, or 0.
  uint8_t Attribute = 0;
};

/// Shows the field through a one-shot layer.
EFI_STATUS DrawEditLine(Rect area, const EditLine& line);

}  // namespace foyer
