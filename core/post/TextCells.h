// Measuring and wrapping text in the cells of the text console, by the widths of the firmware's own font.
#pragma once

#include "core/lib/String.h"

namespace foyer {

/// A cell, in pixels.
inline constexpr size_t CellWidth = 8;
inline constexpr size_t CellHeight = 19;

/// The number of cells that the text takes. Escapes take none, and a wide glyph takes two.
size_t GetStringCellWidth(std::u16string_view text);
bool IsWideGlyph(char16_t character);
void FreeGlyphWidthCache();

/// How many of the text's characters fit into `cells`.
size_t TruncateToWidth(std::u16string_view text, size_t cells);

struct WrappedText {
  /// Every line ends with a line feed.
  String Text;
  size_t LineCount = 0;
};

/// Breaks lines at their last blank that fits, or else inside the word. A line that follows a break at a blank begins
/// with `indent` blanks, which count towards its width; an indent leaves room for at least one character.
Result<WrappedText> WrapText(std::u16string_view text, size_t cells, size_t indent = 0);

}  // namespace foyer
