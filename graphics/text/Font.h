// The fonts: measuring a line of text and rendering it. Without a font pack every text is 0 pixels wide and has no ink.
#pragma once

#include <string_view>

#include "graphics/PixelBuffer.h"

namespace foyer {

/// Starts the font engine on the firmware volume's font pack, unless it runs. Every failure is EFI_UNSUPPORTED.
[[nodiscard]] EFI_STATUS LoadFontPack();
void FreeFontPack();

/// The sum of the characters' advances, each in whole pixels.
int GetStringPixelWidth(std::u16string_view text, FontSize font);
/// Where each character starts, and last the width of the whole text.
Result<Vector<int>> GetGlyphOffsets(std::u16string_view text, FontSize font);
/// How many leading characters end at `maximumWidth` or before it.
size_t GetFittingCharCount(std::u16string_view text, FontSize font, int maximumWidth);
/// The caret position nearest to `pointerX` in a text that starts at `originX`. Outside the text it is the text's end.
size_t GetCharIndexAtX(std::u16string_view text, FontSize font, int originX, int pointerX);

/// A line of text, just large enough for its ink. Every pixel has the text's colour, and its coverage as alpha.
struct TextBitmap {
  PixelBuffer Pixels;
  /// The rows above the baseline.
  int Ascent = 0;

  int Width() const { return Pixels.Width(); }
  int Height() const { return Pixels.Height(); }
  Extent Size() const { return Pixels.Size(); }

  /// Where the text's top goes for it to stand centred in `height`: on the baseline of a centred line of its font, so
  /// that texts side by side line up whether or not they have capitals, ascenders or descenders.
  int CenteredTop(int height, FontSize font) const { return (height - font.LineHeight()) / 2 + font.Height - Ascent; }
};

Result<TextBitmap> RenderGlyphString(std::u16string_view text, FontSize font, Color color);
/// The same, blended against `background` unless that is the key colour, so that a plain copy has smooth edges.
Result<TextBitmap> RenderColoredText(std::u16string_view text, FontSize font, Color background, Color color);

}  // namespace foyer
