// Word wrapping, and the line lists that it makes: texts in which every line is ended by a NUL.
#pragma once

#include "core/lib/String.h"
#include "graphics/Geometry.h"

namespace foyer {

struct WrappedLines {
  /// A line list. Its view spans all lines, so pass it on as a view and never as a terminated text.
  String Lines;
  int LineCount = 0;
};

/// Breaks at line feeds, at blanks, and where there is none (or in CJK text) between any two characters.
Result<WrappedLines> WrapTextToWidth(std::u16string_view text, FontSize font, int maximumWidth);

/// The characters before the first line feed, NUL or the end.
size_t GetLineLength(std::u16string_view text);
/// Takes the first line, and whatever ends it, off the front of a list.
std::u16string_view NextLine(std::u16string_view& lines);
int CountTextLines(std::u16string_view lines);
/// The lines `first` to `last`, counted from 0, as a line list inside `lines`.
std::u16string_view GetTextLineRange(std::u16string_view lines, int first, int last);

}  // namespace foyer
