// Text laid out in a box: into pixels, or onto the screen through one-shot layers.
#pragma once

#include <string_view>

#include "core/lib/Flags.h"
#include "graphics/PixelBuffer.h"

namespace foyer {

enum class TextLayoutFlags : uint32_t {
  Left = 0x1,
  Center = 0x2,
  Right = 0x4,
  /// Without either of these, the lines are centred vertically.
  Top = 0x8,
  Bottom = 0x10,
  /// Only in a box that has a width.
  Wrap = 0x40,
  /// With `Wrap`: the text is a line list already.
  LineList = 0x80,
  /// One line, cut with "..." when it is too wide.
  Ellipsis = 0x100,
  /// Blends the text into the caller's canvas instead of copying it there.
  Blend = 0x200,
  /// Lines start two pixels in, and a layer is that much wider.
  Indent = 0x400,
  /// A run that an escape has placed is centred, on grey when the line has no background.
  CenterPlacedRuns = 0x800,
  /// The shape in which the background is filled.
  Rectangle = 0x1000,
  Rounded = 0x2000,
  RoundedTop = 0x4000,
  RoundedBottom = 0x8000,
};
FOYER_FLAGS(TextLayoutFlags)

struct TextStyle {
  FontSize Font;
  TextLayoutFlags Flags = TextLayoutFlags::Left;
  Color Foreground = Colors::White;
  Color Background = TransparentColorKey;
  /// Of a rounded background.
  int Radius = 0;
};

/// Lays the text out over the whole canvas. Lines that do not fit its height are left out; escapes are not looked at.
EFI_STATUS RenderTextBitmap(Canvas canvas, std::u16string_view text, const TextStyle& style);
/// The same in a new buffer, which grows to hold a single line, and to hold wrapped text when the height is 0.
Result<PixelBuffer> RenderTextBitmap(Extent size, std::u16string_view text, const TextStyle& style);

/// One layer of the text as `RenderTextBitmap` lays it out; none for an empty text.
EFI_STATUS CreateStringLayer(Rect box, std::u16string_view text, const TextStyle& style);
/// The general way to draw a text: it also honours `Ellipsis`, and the text's colour and position escapes.
EFI_STATUS DrawStringAt(Rect box, std::u16string_view text, const TextStyle& style);

/// One line in the colours of a text attribute, without a background when its two halves are equal.
EFI_STATUS DrawTextWithAttribute(Point position, std::u16string_view text, FontSize font, uint8_t attribute);
/// One line in the standard colours of a control.
EFI_STATUS DrawControlText(Rect box, std::u16string_view text, FontSize font, bool selected, bool disabled);

}  // namespace foyer
