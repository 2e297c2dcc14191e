#include "core/post/TextCells.h"

#include <algorithm>

#include "core/lib/HiiString.h"
#include "core/lib/TextEscapes.h"
#include "platform/uefi/HiiFont.h"

namespace foyer {
namespace {

/// In pixels, for each character; 0 until it has been measured.
constinit Buffer gGlyphWidths;

/// 0 when the font has no such glyph.
Result<uint8_t> MeasureGlyph(char16_t character) {
  if (gGlyphWidths.empty()) gGlyphWidths = TRY(Buffer::WithSize(size_t{UINT16_MAX} + 1));
  uint8_t& width = gGlyphWidths[character];
  if (width != 0) return width;

  EFI_IMAGE_OUTPUT* image = nullptr;
  const EFI_STATUS status = gHii.Font->GetGlyph(gHii.Font, character, nullptr, &image, nullptr);
  TRY(status);
  if (const Owned glyph(image); glyph) {
    FreePool(glyph->Image.Bitmap);
    if (status == EFI_SUCCESS) width = static_cast<uint8_t>(glyph->Width);
  }
  return width;
}

/// A character without a glyph is as wide as a blank.
Result<uint8_t> GlyphWidth(char16_t character) {
  const uint8_t width = TRY(MeasureGlyph(character));
  return width != 0 ? width : MeasureGlyph(u' ');
}

EFI_STATUS AppendLine(WrappedText& wrapped, std::u16string_view line) {
  ++wrapped.LineCount;
  TRY(wrapped.Text.Append(line));
  return wrapped.Text.Append(u'\n');
}

/// The indent is part of the line that it begins, so that it too fits into `cells`.
EFI_STATUS AppendWrapped(WrappedText& wrapped, std::u16string_view line, size_t cells, size_t indent) {
  indent = std::min(indent, cells > 0 ? cells - 1 : 0);
  for (size_t room = cells;;) {
    const size_t fitting = std::max<size_t>(TruncateToWidth(line, room), 1);
    if (fitting >= line.size()) return AppendLine(wrapped, line);

    const size_t blank = line.substr(0, fitting).rfind(u' ');
    const bool atBlank = blank != line.npos && blank != 0;
    TRY(AppendLine(wrapped, line.substr(0, atBlank ? blank : fitting)));
    line.remove_prefix(atBlank ? blank + 1 : fitting);
    room = atBlank ? cells - indent : cells;
    for (size_t i = 0; atBlank && i < indent; ++i) TRY(wrapped.Text.Append(u' '));
  }
}

}  // namespace

size_t GetStringCellWidth(std::u16string_view text) {
  size_t pixels = 0;
  for (text = SkipEscapes(text); !text.empty(); text = SkipEscapes(text.substr(1))) {
    const auto width = GlyphWidth(text[0]);
    if (!width) break;
    pixels += *width;
  }
  return pixels / CellWidth;
}

bool IsWideGlyph(char16_t character) { return GlyphWidth(character).ValueOr() >= 2 * CellWidth; }

void FreeGlyphWidthCache() { gGlyphWidths.Reset(); }

size_t TruncateToWidth(std::u16string_view text, size_t cells) {
  std::u16string_view rest = SkipEscapes(text);
  for (; !rest.empty(); rest = SkipEscapes(rest.substr(1))) {
    const size_t width = IsWideGlyph(rest[0]) ? 2 : 1;
    if (width > cells) break;
    cells -= width;
  }
  return text.size() - rest.size();
}

Result<WrappedText> WrapText(std::u16string_view text, size_t cells, size_t indent) {
  String plain = TRY(String::Copy(text));
  plain.Truncate(std::remove(plain.begin(), plain.end(), u'\r') - plain.begin());

  WrappedText wrapped;
  for (std::u16string_view rest = plain; !rest.empty();) {
    const std::u16string_view line = rest.substr(0, rest.find(u'\n'));
    TRY(AppendWrapped(wrapped, line, cells, indent));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
  }
  return wrapped;
}

}  // namespace foyer
