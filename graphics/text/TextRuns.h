// Texts with colour and position escapes, taken apart into runs of one colour.
#pragma once

#include "core/lib/String.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace foyer {

struct TextRun {
  static constexpr int AfterPrevious = -1;

  String Text;
  Color Foreground = 0;
  /// The screen column that a position escape gave the run.
  int XOffset = AfterPrevious;
};

bool HasTextEscapes(std::u16string_view text);

/// The runs of a text that starts in `foreground`. A text without escapes has none.
Result<Vector<TextRun>> SplitColorRuns(std::u16string_view text, FontSize font, Color foreground);

/// The text without its escapes.
Result<String> GetPlainText(std::u16string_view text);
/// The first run, or all of a text that has no escapes, without trailing blanks.
Result<String> GetFirstTextRun(std::u16string_view text);

}  // namespace foyer
