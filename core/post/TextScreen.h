// An image of the text console. Writers change the image and mark its rows; a flush sends only what has changed.
#pragma once

#include "core/lib/String.h"

namespace foyer {

/// Text attributes: foreground in bits 0-2, intensity in bit 3, background in bits 4-6.
inline constexpr uint8_t NormalText = 0x07;
inline constexpr uint8_t BrightText = 0x0F;
/// For writers: the cells keep the attributes that they have.
inline constexpr uint8_t KeepAttribute = 0;

struct TextScreenSize {
  size_t Columns;
  size_t Rows;

  friend constexpr bool operator==(const TextScreenSize&, const TextScreenSize&) = default;
};

inline constexpr TextScreenSize FullTextScreen = {128, 40};
/// What is left when the console cannot be queried or set.
inline constexpr TextScreenSize BasicTextScreen = {80, 24};

/// Never larger than `FullTextScreen`.
extern TextScreenSize gTextScreen;

struct TextCell {
  /// NUL in the second cell of a wide glyph.
  char16_t Character = 0;
  uint8_t Attribute = 0;

  friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr TextCell BlankCell = {u' ', NormalText};

/// The cells of one row; none for a row that is not on the screen.
std::span<TextCell> ScreenRow(size_t row);

/// Blanks the image, and forgets what the console shows: the next flush writes every cell of the dirty rows.
void ResetScreenBuffers();
/// Blanks the image and the console, and hides the cursor.
void ClearPostScreen(uint8_t attribute);
/// Blanks only the console, if there is one, and hides the cursor.
void ClearConsole(uint8_t attribute);

/// Colour escapes change the attribute on the way. Control characters, and what passes the end of the row, are dropped.
void WriteScreenText(size_t column, size_t row, std::u16string_view text, uint8_t attribute);

/// Widens the range of rows that the next flush looks at.
void MarkRowsDirty(size_t first, size_t last);
void MarkAllRowsDirty();
void FlushScreenBuffer();

/// Changes the size of the screen. Each cell that remains keeps its place.
void ResizeTextScreen(TextScreenSize size);

/// The size of the console's current mode.
Result<TextScreenSize> QueryConsoleSize();
/// Resets the console and sets the mode of `gTextScreen`'s size, or else falls back to the basic screen.
void SetConsoleTextMode();

}  // namespace foyer
