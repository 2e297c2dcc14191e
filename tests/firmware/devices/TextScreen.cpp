/*
 * Simulates a text console as a grid of character cells with a cursor, and keeps a transcript of
 * the output beside it. OutputString sends each character through Put, which writes a cell or
 * moves the cursor and scrolls through LineFeed. The grid always belongs to the current mode:
 * SetMode changes the mode and then clears, which sizes the grid anew. Connect publishes the
 * protocol, along with a record of each mode's size in pixels.
 */
#include "tests/firmware/devices/TextScreen.h"

#include <algorithm>

#include "platform/uefi/Hii.h"
#include "tests/firmware/kernel/Handles.h"
#include "tools/common/Files.h"

namespace foyer::test {

void TextScreen::PowerOn() {
  Transcript.clear();
  mode_ = {.MaxMode = static_cast<int32_t>(Modes.size()), .CursorVisible = true};
  Reset(&record_.Interface, false);
}

void TextScreen::Connect(EFI_SYSTEM_TABLE& table) {
  record_.Interface = {
      .Reset = Service<&TextScreen::Reset>,
      .OutputString = Service<&TextScreen::OutputString>,
      .TestString = [](Protocol*, const CHAR16*) { return EFI_SUCCESS; },
      .QueryMode = Service<&TextScreen::QueryMode>,
      .SetMode = Service<&TextScreen::SetMode>,
      .SetAttribute = Service<&TextScreen::SetAttribute>,
      .ClearScreen = Service<&TextScreen::ClearScreen>,
      .SetCursorPosition = Service<&TextScreen::SetCursorPosition>,
      .EnableCursor = Service<&TextScreen::EnableCursor>,
      .Mode = &mode_,
  };
  // Unsupported modes are kept too, so that a mode's number is also its index here. The record
  // gets its pointer only after the last push_back, which could have moved the elements.
  pixelModes_.clear();
  for (size_t number = 0; number < Modes.size(); ++number) {
    pixelModes_.push_back(
        {.Number = static_cast<uint32_t>(number), .Width = Modes[number].Width, .Height = Modes[number].Height});
  }
  record_.Signature = GraphicsConsoleRecord::ValidSignature;
  record_.Modes = pixelModes_.data();
  table.StandardErrorHandle = table.ConsoleOutHandle = The<Handles>().Install(nullptr, record_.Interface);
  if (table.ConsoleOutHandle != nullptr) table.StdErr = table.ConOut = &record_.Interface;
}

std::string TextScreen::Row(size_t row) const {
  std::u16string text;
  for (size_t column = 0; column < Extent().Columns; ++column) text += At(column, row).Character;
  // In a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, which leaves an empty
  // text.
  return tools::ToUtf8(text.substr(0, text.find_last_not_of(u' ') + 1));
}

std::string TextScreen::Contents() const {
  std::string text;
  for (size_t row = 0; row < Extent().Rows; ++row) text += Row(row) + '\n';
  return text;
}

// Leaves the column alone. On the last row the text scrolls instead: with 80 columns and 25 rows,
// 1920 of the 2000 cells move up and the last 80 are blanked in the current attribute.
void TextScreen::LineFeed() {
  if (static_cast<size_t>(mode_.CursorRow) + 1 < Extent().Rows) {
    ++mode_.CursorRow;
    return;
  }
  const auto freed = std::shift_left(cells_.begin(), cells_.end(), static_cast<ptrdiff_t>(Extent().Columns));
  std::fill(freed, cells_.end(), Cell{u' ', static_cast<uint8_t>(mode_.Attribute)});
}

void TextScreen::Put(char16_t character) {
  if (character == u'\r') {
    mode_.CursorColumn = 0;
  } else if (character == u'\n') {
    LineFeed();
  } else if (character == u'\b') {
    // Stops at the left edge and erases nothing.
    mode_.CursorColumn = std::max(mode_.CursorColumn - 1, 0);
  } else if (character != NARROW_CHAR && character != WIDE_CHAR) {
    cells_[mode_.CursorRow * Extent().Columns + mode_.CursorColumn] = {character,
                                                                       static_cast<uint8_t>(mode_.Attribute)};
    // The cursor wraps as soon as the last column is filled, so a line feed after a full row
    // leaves an empty row.
    if (static_cast<size_t>(++mode_.CursorColumn) < Extent().Columns) return;
    mode_.CursorColumn = 0;
    LineFeed();
  }
}

EFI_STATUS TextScreen::Reset(Protocol* self, BOOLEAN) {
  // Comes before SetMode, whose clearing fills the cells with the current attribute.
  SetAttribute(self, EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK);
  return SetMode(self, 0);
}

EFI_STATUS TextScreen::OutputString(Protocol*, const CHAR16* text) {
  Transcript += tools::ToUtf8(text);
  for (; *text != 0; ++text) Put(*text);
  return EFI_SUCCESS;
}

EFI_STATUS TextScreen::QueryMode(Protocol*, UINTN mode, UINTN* columns, UINTN* rows) {
  if (mode >= Modes.size() || Modes[mode].Columns == 0) return EFI_UNSUPPORTED;
  *columns = Modes[mode].Columns;
  *rows = Modes[mode].Rows;
  return EFI_SUCCESS;
}

EFI_STATUS TextScreen::SetMode(Protocol* self, UINTN mode) {
  if (mode >= Modes.size() || Modes[mode].Columns == 0) return EFI_UNSUPPORTED;
  // Must be set before the clearing, which takes the size of the grid from the current mode.
  mode_.Mode = static_cast<int32_t>(mode);
  return ClearScreen(self);
}

EFI_STATUS TextScreen::SetAttribute(Protocol*, UINTN attribute) {
  if (attribute > (EFI_WHITE | EFI_BACKGROUND_LIGHTGRAY)) return EFI_UNSUPPORTED;
  mode_.Attribute = static_cast<int32_t>(attribute);
  return EFI_SUCCESS;
}

EFI_STATUS TextScreen::ClearScreen(Protocol* self) {
  cells_.assign(Extent().Columns * Extent().Rows, {u' ', static_cast<uint8_t>(mode_.Attribute)});
  return SetCursorPosition(self, 0, 0);
}

EFI_STATUS TextScreen::SetCursorPosition(Protocol*, UINTN column, UINTN row) {
  // Put indexes the cells by the cursor without a check of its own, so the cursor has to stay
  // inside the grid.
  if (column >= Extent().Columns || row >= Extent().Rows) return EFI_UNSUPPORTED;
  mode_.CursorColumn = static_cast<int32_t>(column);
  mode_.CursorRow = static_cast<int32_t>(row);
  return EFI_SUCCESS;
}

EFI_STATUS TextScreen::EnableCursor(Protocol*, BOOLEAN visible) {
  mode_.CursorVisible = visible;
  return EFI_SUCCESS;
}

}  // namespace foyer::test
