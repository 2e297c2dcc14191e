#include "graphics/text/Font.h"

#include <algorithm>

#include "core/lib/FirmwareFile.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/FontPack.h"
#include "graphics/text/GlyphCache.h"

namespace foyer {
namespace {

/// Far wider than any screen. Another driver's text can be of any length, and what lies beyond this is not rendered.
constexpr int MaximumBitmapWidth = 16384;

constinit Owned<GlyphCache> gGlyphs;

/// Calls `visit(glyph, pen)` for each character until it answers false, and answers where the pen then stands.
template <typename Visit>
int ForEachGlyph(std::u16string_view text, FontSize font, Visit visit) {
  static constexpr Glyph Missing = {};
  const DrawingGuard guard;
  int pen = 0;
  for (const char16_t character : text) {
    const Glyph& glyph = gGlyphs ? gGlyphs->Find(character, font) : Missing;
    if (!visit(glyph, pen) || pen > INT32_MAX / 2) break;
    pen += glyph.Advance;
  }
  return pen;
}

struct LineMetrics {
  int Width = 0;
  int Ascent = 0;
  int Descent = 0;
};

/// A line ends with the ink of its last visible glyph, and reaches no further than its font's height up or down.
LineMetrics MeasureInk(std::u16string_view text, FontSize font) {
  LineMetrics line;
  ForEachGlyph(text, font, [&](const Glyph& glyph, int pen) {
    if (glyph.Ink.Empty()) return true;
    line.Width = std::min(pen + glyph.Ink.Right(), MaximumBitmapWidth);
    line.Ascent = std::clamp(-glyph.Ink.Y, line.Ascent, font.Height);
    line.Descent = std::clamp(glyph.Ink.Bottom(), line.Descent, font.Height);
    return line.Width < MaximumBitmapWidth;
  });
  return line;
}

/// Where the boxes of two glyphs overlap, as in "fj", the stronger ink stays.
void PutGlyph(Canvas line, Point pen, const Glyph& glyph, Color color) {
  const Rect placed = glyph.Ink.MovedBy(pen);
  const Rect visible = placed.Intersect(line.Bounds());
  const Point skipped = visible.Origin() - placed.Origin();
  const Canvas target = line.Region(visible);
  for (int y = 0; y < target.Height(); ++y) {
    const std::span<Pixel> row = target.Row(y);
    const ByteSpan coverage = glyph.Coverage.subspan((skipped.Y + y) * placed.Width + skipped.X, row.size());
    for (size_t x = 0; x < row.size(); ++x) row[x] = std::max(row[x], WithAlpha(color, coverage[x]));
  }
}

EFI_STATUS OpenFonts() {
  Owned<GlyphCache> glyphs = TRY(Make<GlyphCache>());
  TRY(glyphs->Open(TRY(ReadFirmwareSection(FontPackFile))));
  gGlyphs = std::move(glyphs);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS LoadFontPack() {
  const DrawingGuard guard;
  return gGlyphs || !Failed(OpenFonts()) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void FreeFontPack() {
  const DrawingGuard guard;
  gGlyphs.Reset();
}

int GetStringPixelWidth(std::u16string_view text, FontSize font) {
  return ForEachGlyph(text, font, [](const Glyph&, int) { return true; });
}

Result<Vector<int>> GetGlyphOffsets(std::u16string_view text, FontSize font) {
  auto offsets = TRY(Vector<int>::WithSize(text.size() + 1));
  size_t index = 0;
  offsets.back() = ForEachGlyph(text, font, [&](const Glyph&, int pen) {
    offsets[index++] = pen;
    return true;
  });
  return offsets;
}

size_t GetFittingCharCount(std::u16string_view text, FontSize font, int maximumWidth) {
  size_t count = 0;
  ForEachGlyph(text, font, [&](const Glyph& glyph, int pen) {
    if (pen + glyph.Advance > maximumWidth) return false;
    ++count;
    return true;
  });
  return count;
}

size_t GetCharIndexAtX(std::u16string_view text, FontSize font, int originX, int pointerX) {
  if (pointerX < originX) return text.size();
  size_t index = 0;
  ForEachGlyph(text, font, [&](const Glyph& glyph, int pen) {
    if (pointerX - originX <= pen + glyph.Advance / 2) return false;
    ++index;
    return true;
  });
  return index;
}

Result<TextBitmap> RenderGlyphString(std::u16string_view text, FontSize font, Color color) {
  const LineMetrics line = MeasureInk(text, font);
  TextBitmap bitmap;
  bitmap.Pixels = TRY(AllocatePixelBuffer({line.Width, line.Ascent + line.Descent}, WithAlpha(color, 0)));
  bitmap.Ascent = line.Ascent;
  ForEachGlyph(text, font, [&](const Glyph& glyph, int pen) {
    PutGlyph(bitmap.Pixels, {pen, line.Ascent}, glyph, color);
    return pen < MaximumBitmapWidth;
  });
  return bitmap;
}

Result<TextBitmap> RenderColoredText(std::u16string_view text, FontSize font, Color background, Color color) {
  TextBitmap bitmap = TRY(RenderGlyphString(text, font, color));
  if (IsColorKey(background)) return bitmap;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (Pixel& pixel : bitmap.Pixels.View().Row(y)) {
      pixel = AlphaBlendPixel(color, Recolored(pixel, background), AlphaOf(pixel));
    }
  }
  return bitmap;
}

}  // namespace foyer
