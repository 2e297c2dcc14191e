// Reading the graphical screen as a user does. A text is rendered in the layout's fonts and looked for among the pixels
// that were last sent to the display, so one that is covered, blurred, cut or broken across lines is not found.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace foyer::test {

struct SeenText {
  /// Around its ink.
  Rect Area;
  Color Ink;
  Color Ground;
};

struct TextSearch {
  /// The whole screen when it is empty.
  Rect Within;
  /// How many pixels to its left and right must be bare: for a text that is not to be part of a longer one.
  int Margin = 0;
  /// Every size that the setup screen uses, when it is 0.
  int FontHeight = 0;
  /// As high as it is wide, when it is 0.
  int FontWidth = 0;
};

/// Every place where the text stands.
std::vector<SeenText> FindTexts(std::u16string_view text, TextSearch search = {});
/// The first of them, preferring one that stands by itself.
std::optional<SeenText> FindText(std::u16string_view text, TextSearch search = {});

/// The ink's colour is worked out from blended pixels, so it may be off by a little.
bool IsCloseTo(Color seen, Color expected);

}  // namespace foyer::test
