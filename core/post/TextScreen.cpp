#include "core/post/TextScreen.h"

#include <algorithm>

#include "core/Mouse.h"
#include "core/lib/Services.h"
#include "core/lib/TextEscapes.h"
#include "core/post/TextCells.h"
#include "core/post/TextMode.h"
#include "platform/uefi/SimpleTextOutput.h"

namespace foyer {

constinit TextScreenSize gTextScreen = FullTextScreen;

namespace {

/// The font's switches between narrow and wide glyphs.
constexpr char16_t NarrowMarker = 0xFFF0;
constexpr char16_t WideMarker = 0xFFF1;

/// Over fewer unchanged cells than this, moving the cursor costs a serial console more than writing them again.
constexpr size_t ShortestSkip = 11;

struct TextScreenBuffer {
  TextCell Rows[FullTextScreen.Rows][FullTextScreen.Columns];

  void Fill(TextCell cell) {
    for (auto& row : Rows) std::ranges::fill(row, cell);
  }
};

/// What is to be shown, and what the console shows.
constinit TextScreenBuffer gWorking = {};
constinit TextScreenBuffer gShadow = {};

/// The dirty rows are those from `gDirtyTop` up to, and without, `gDirtyEnd`.
constinit size_t gDirtyTop = SIZE_MAX;
constinit size_t gDirtyEnd = 0;

/// The console's colour for one of the eight ANSI codes from `first` on; black for any other code.
uint8_t ColorOfAnsiCode(uint8_t code, uint8_t first) {
  constexpr uint8_t Colors[] = {EFI_BLACK, EFI_RED,     EFI_GREEN, EFI_BROWN,
                                EFI_BLUE,  EFI_MAGENTA, EFI_CYAN,  EFI_LIGHTGRAY};
  const auto index = static_cast<uint8_t>(code - first);
  return index < std::size(Colors) ? Colors[index] : EFI_BLACK;
}

/// The numbers are the intensity, the foreground and the background.
uint8_t ApplyColorEscape(uint8_t attribute, const ColorEscape& escape) {
  constexpr uint8_t Foreground = 0x07;
  constexpr uint8_t Intensity = 0x08;
  constexpr uint8_t Background = 0x70;
  constexpr uint8_t AnsiForeground = 30;
  constexpr uint8_t AnsiBackground = 40;

  if (escape.First) attribute = (attribute & ~Intensity) | (*escape.First != 0 ? Intensity : 0);
  if (escape.Second) attribute = (attribute & ~Foreground) | ColorOfAnsiCode(*escape.Second, AnsiForeground);
  if (escape.Last) attribute = (attribute & ~Background) | ColorOfAnsiCode(*escape.Last, AnsiBackground) << 4;
  return attribute;
}

/// Answers the number of cells taken. What is left of a wide glyph that is partly overwritten becomes a blank.
size_t PutGlyph(std::span<TextCell> row, size_t column, char16_t character, uint8_t attribute) {
  const size_t width = IsWideGlyph(character) ? 2 : 1;
  if (column + width > row.size()) return width;

  if (column > 0 && row[column].Character == 0) row[column - 1].Character = u' ';
  if (column + width < row.size() && row[column + width].Character == 0) row[column + width].Character = u' ';
  for (TextCell& cell : row.subspan(column, width)) {
    cell.Character = std::exchange(character, 0);
    if (attribute != KeepAttribute) cell.Attribute = attribute;
  }
  return width;
}

/// Sends cells to the console, and its attribute and cursor position only when they change.
class ConsoleWriter {
 public:
  explicit ConsoleWriter(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console) : console_(console) {}

  void FlushRow(size_t row, size_t columns) {
    const std::span<const TextCell> cells(gWorking.Rows[row], columns);
    const std::span<TextCell> shown(gShadow.Rows[row], columns);
    if (std::ranges::equal(cells, shown)) return;

    console_.EnableCursor(&console_, false);
    HidePointerNear(row);
    cursor_ = SIZE_MAX;
    for (size_t begin = 0, end = 0; begin < columns; begin = end) {
      while (end < columns && cells[end].Attribute == cells[begin].Attribute) ++end;
      FlushRun(row, begin, cells.subspan(begin, end - begin), shown.subspan(begin, end - begin));
    }
    std::ranges::copy(cells, shown.begin());
  }

 private:
  static void HidePointerNear(size_t row) {
    uint32_t x = 0;
    uint32_t y = 0;
    int32_t wheel = 0;
    if (gMouseDriver == nullptr || Failed(gMouseDriver->GetPosition(gMouseDriver, &x, &y, &wheel))) return;
    const size_t pointerRow = y / CellHeight;
    if (row <= pointerRow + 1 && pointerRow <= row + 1) MouseSuspend();
  }

  /// Cells of one attribute. A long unchanged head or tail is left out.
  void FlushRun(size_t row, size_t column, std::span<const TextCell> cells, std::span<const TextCell> shown) {
    size_t head = std::ranges::mismatch(cells, shown).in1 - cells.begin();
    if (head == cells.size() && head >= ShortestSkip) return;
    size_t tail = std::mismatch(cells.rbegin(), cells.rend(), shown.rbegin()).first - cells.rbegin();
    if (head < ShortestSkip) head = 0;
    if (tail < ShortestSkip) tail = 0;
    if (head > 0 && cells[head].Character == 0) --head;
    if (tail > 0 && cells[cells.size() - tail].Character == 0) --tail;
    Write(row, column + head, cells.subspan(head, cells.size() - head - tail));
  }

  void Write(size_t row, size_t column, std::span<const TextCell> cells) {
    char16_t text[FullTextScreen.Columns + 1] = {};
    size_t length = 0;
    for (const TextCell& cell : cells) {
      if (cell.Character != 0) text[length++] = cell.Character;
    }
    if (std::exchange(attribute_, cells[0].Attribute) != cells[0].Attribute)
      console_.SetAttribute(&console_, attribute_);
    if (cursor_ != column) console_.SetCursorPosition(&console_, column, row);
    console_.OutputString(&console_, text);
    cursor_ = column + cells.size();
  }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console_;
  size_t attribute_ = SIZE_MAX;
  size_t cursor_ = SIZE_MAX;
};

}  // namespace

std::span<TextCell> ScreenRow(size_t row) {
  return row < gTextScreen.Rows ? std::span(gWorking.Rows[row], gTextScreen.Columns) : std::span<TextCell>();
}

void ResetScreenBuffers() {
  gWorking.Fill(BlankCell);
  gShadow.Fill({});
}

void ClearPostScreen(uint8_t attribute) {
  gWorking.Fill({u' ', attribute});
  ClearConsole(attribute);
  MarkAllRowsDirty();
}

void ClearConsole(uint8_t attribute) {
  auto* console = gSystemTable->ConOut;
  if (console == nullptr) return;
  console->EnableCursor(console, false);
  console->SetAttribute(console, attribute);
  console->ClearScreen(console);
  gShadow.Fill({u' ', attribute});
}

void WriteScreenText(size_t column, size_t row, std::u16string_view text, uint8_t attribute) {
  const std::span<TextCell> cells = ScreenRow(row);
  uint8_t current = attribute;
  while (!text.empty() && column < cells.size()) {
    size_t taken = 1;
    if (const auto color = ParseColorEscape(text)) {
      current = color->Last ? ApplyColorEscape(current, *color) : attribute;
      taken = color->Length;
    } else if (const auto command = ParseBraceEscape(text)) {
      taken = command->Length;
    } else if (text[0] >= u' ' && text[0] != NarrowMarker && text[0] != WideMarker) {
      column += PutGlyph(cells, column, text[0], current);
    }
    text.remove_prefix(taken);
  }
}

void MarkRowsDirty(size_t first, size_t last) {
  gDirtyTop = std::min({gDirtyTop, first, last});
  gDirtyEnd = std::max({gDirtyEnd, first + 1, last + 1});
}

void MarkAllRowsDirty() { MarkRowsDirty(0, FullTextScreen.Rows - 1); }

void FlushScreenBuffer() {
  if (gSystemTable->ConOut == nullptr || gDirtyTop >= gDirtyEnd) return;
  const TextScreenSize console = QueryConsoleSize().ValueOr(BasicTextScreen);
  ConsoleWriter writer(*gSystemTable->ConOut);
  for (size_t row = gDirtyTop; row < std::min({gDirtyEnd, gTextScreen.Rows, console.Rows}); ++row) {
    // Writing the console's very last cell would scroll it.
    const size_t writable = row + 1 == console.Rows ? console.Columns - 1 : console.Columns;
    writer.FlushRow(row, std::min(gTextScreen.Columns, writable));
  }
  gDirtyTop = SIZE_MAX;
  gDirtyEnd = 0;
}

void ResizeTextScreen(TextScreenSize size) {
  gTextScreen = {std::min(size.Columns, FullTextScreen.Columns), std::min(size.Rows, FullTextScreen.Rows)};
  for (size_t row = 0; row < FullTextScreen.Rows; ++row) {
    std::ranges::fill(std::span(gWorking.Rows[row]).subspan(ScreenRow(row).size()), BlankCell);
  }
}

Result<TextScreenSize> QueryConsoleSize() {
  auto* console = gSystemTable->ConOut;
  if (console == nullptr) return EFI_NOT_READY;
  return QueryTextMode(*console, console->Mode->Mode);
}

void SetConsoleTextMode() {
  auto* console = gSystemTable->ConOut;
  if (console == nullptr) return;
  console->Reset(console, false);
  if (Failed(console->SetMode(console, FindTextModeForResolution(*console, gTextScreen)))) {
    ResizeTextScreen(BasicTextScreen);
    console->SetMode(console, 0);
  }
  gShadow.Fill({});
}

}  // namespace foyer
