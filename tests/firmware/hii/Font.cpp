/*
 * Draws made-up glyphs into bitmaps from the pool and offers them as a font protocol. GetGlyph and
 * StringToImage both allocate through NewImage and paint through Draw, which asks IsInk about each
 * pixel. WidthOf sets the bitmap width, the ink margin and the advance along a row, so these agree
 * as long as they share it. No state is kept between calls.
 */
#include "tests/firmware/hii/Font.h"

#include "platform/uefi/HiiFont.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Pool.h"

namespace foyer::test {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr CHAR16 FirstWideCharacter = 0x2E80;
// Surrogates start here. Codes above them count as having no glyph either.
constexpr CHAR16 FirstWithoutGlyph = 0xD800;
constexpr EFI_FONT_DISPLAY_INFO SystemFont{.ForegroundColor = {0x98, 0x98, 0x98, 0}};

bool HasGlyph(CHAR16 character) { return character >= u' ' && character < FirstWithoutGlyph; }

size_t WidthOf(CHAR16 character) {
  return HasGlyph(character) && character >= FirstWideCharacter ? 2 * EFI_GLYPH_WIDTH : EFI_GLYPH_WIDTH;
}

/// Bars that spell the character's code, inside a margin.
bool IsInk(CHAR16 character, size_t x, size_t y) {
  // Rows 2 to 17 show bits 0 to 15, lowest bit on top: 'A' is 0x41, so rows 2 and 8 are inked. A
  // space has bit 5 set and would show a bar without its own test.
  return character != u' ' && x >= 1 && x + 1 < WidthOf(character) && y >= 2 && y < 18 && (character >> (y - 2) & 1);
}

void Draw(CHAR16 character, const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT& image, size_t left, size_t top) {
  if (font == nullptr) font = &SystemFont;
  // Rows are clipped at the bottom edge, but columns are not: the caller must make sure that the
  // character fits to the right of `left`.
  for (size_t y = 0; y < EFI_GLYPH_HEIGHT && top + y < image.Height; ++y) {
    for (size_t x = 0; x < WidthOf(character); ++x) {
      image.Image.Bitmap[(top + y) * image.Width + left + x] =
          IsInk(character, x, y) ? font->ForegroundColor : font->BackgroundColor;
    }
  }
}

EFI_IMAGE_OUTPUT* NewImage(uint16_t width, uint16_t height) {
  // The image takes two pool blocks, the zeroed pixels and the descriptor that points to them, and
  // whoever frees the image must free both.
  auto* bitmap = static_cast<Pixel*>(The<Pool>().Duplicate(Bytes(sizeof(Pixel) * width * height)));
  if (bitmap == nullptr) return nullptr;
  void* image = The<Pool>().Duplicate(Pack(EFI_IMAGE_OUTPUT{width, height, {bitmap}}));
  if (image == nullptr) The<Pool>().FreePool(bitmap);
  return static_cast<EFI_IMAGE_OUTPUT*>(image);
}

EFI_STATUS GetGlyph(const EFI_HII_FONT_PROTOCOL*, CHAR16 character, const EFI_FONT_DISPLAY_INFO* font,
                    EFI_IMAGE_OUTPUT** image, UINTN* baseline) {
  // The caller must pass in a null image pointer, since this call always makes a new bitmap.
  if (image == nullptr || *image != nullptr) return EFI_INVALID_PARAMETER;
  *image = NewImage(WidthOf(character), EFI_GLYPH_HEIGHT);
  if (*image == nullptr) return EFI_OUT_OF_RESOURCES;
  Draw(character, font, **image, 0, 0);
  if (baseline != nullptr) *baseline = 0;
  // A character without a glyph still gets a drawn cell of single width, along with the warning.
  return HasGlyph(character) ? EFI_SUCCESS : EFI_WARN_UNKNOWN_GLYPH;
}

/// Renders the first row of the text, into a bitmap.
EFI_STATUS StringToImage(const EFI_HII_FONT_PROTOCOL*, uint32_t flags, const CHAR16* text,
                         const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT** image, UINTN x, UINTN y,
                         EFI_HII_ROW_INFO** rows, UINTN* rowCount, UINTN*) {
  if (text == nullptr || image == nullptr) return EFI_INVALID_PARAMETER;
  if (flags & EFI_HII_DIRECT_TO_SCREEN) return EFI_UNSUPPORTED;
  if (*image == nullptr) *image = NewImage(800, 600);
  if (*image == nullptr) return EFI_OUT_OF_RESOURCES;

  EFI_HII_ROW_INFO row{.LineHeight = EFI_GLYPH_HEIGHT};
  // The terminator lies below the space, so it ends the row as any control character does. So does
  // a character that would cross the right edge: from x = 0, an 800 pixel image holds 100 cells of
  // 8 pixels.
  for (size_t i = 0; text[i] >= u' ' && x + row.LineWidth + WidthOf(text[i]) <= (*image)->Width; ++i) {
    Draw(text[i], font, **image, x + row.LineWidth, y);
    row.LineWidth += WidthOf(text[i]);
    // The index of the last character drawn, not one past it. It is also 0 when nothing was drawn,
    // but then LineWidth is 0 too.
    row.EndIndex = i;
  }
  if (rows != nullptr) *rows = static_cast<EFI_HII_ROW_INFO*>(The<Pool>().Duplicate(Pack(row)));
  if (rowCount != nullptr) *rowCount = 1;
  return rows == nullptr || *rows != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

const EFI_HII_FONT_PROTOCOL Font = {.StringToImage = StringToImage, .GetGlyph = GetGlyph};

}  // namespace

void InstallHiiFont() { The<Handles>().Install(nullptr, Font); }

}  // namespace foyer::test
