#include "core/post/PostMessages.h"

#include <algorithm>

#include "core/Mouse.h"
#include "core/post/TextCells.h"

namespace foyer {

constinit TextPosition gPostCursor;
constinit uint8_t gPostAttribute = KeepAttribute;

namespace {

struct MessageWindow {
  size_t Top = 0;
  size_t LastRow = FullTextScreen.Rows - 1;
  size_t Columns = FullTextScreen.Columns;
  bool Placed = false;

  size_t Bottom() const { return std::min(LastRow, gTextScreen.Rows - 1); }
  size_t Right() const { return std::min(Columns, gTextScreen.Columns); }
};

constinit MessageWindow gWindow;

void ScrollPostMessages() {
  const auto cells = [](size_t row) { return ScreenRow(row).first(gWindow.Right()); };
  const size_t bottom = gWindow.Bottom();
  if (gWindow.Top > bottom) return;
  for (size_t row = gWindow.Top; row < bottom; ++row) std::ranges::copy(cells(row + 1), cells(row).begin());
  for (TextCell& cell : cells(bottom)) cell.Character = u' ';
  MarkRowsDirty(gWindow.Top, bottom);
}

void KeepCursorInWindow() {
  if (gPostCursor.Row <= gWindow.Bottom()) return;
  ScrollPostMessages();
  gPostCursor.Row = gWindow.Bottom();
}

void NextRow(LineFeed lineFeed) {
  gPostCursor = {0, gPostCursor.Row + 1};
  if (lineFeed == LineFeed::Yes) KeepCursorInWindow();
}

/// Text without line ends. What does not fit goes on in the next row.
void WritePiece(std::u16string_view piece, LineFeed lineFeed) {
  const size_t right = lineFeed == LineFeed::Yes ? gWindow.Right() : gTextScreen.Columns;
  while (true) {
    const size_t room = right - std::min(gPostCursor.Column, right);
    const size_t atLeast = gPostCursor.Column == 0 ? 1 : 0;
    const std::u16string_view fitting = piece.substr(0, std::max(TruncateToWidth(piece, room), atLeast));
    WriteScreenText(gPostCursor.Column, gPostCursor.Row, fitting, gPostAttribute);
    MarkRowsDirty(gPostCursor.Row, gPostCursor.Row);
    gPostCursor.Column += GetStringCellWidth(fitting);
    piece.remove_prefix(fitting.size());
    if (piece.empty()) return;
    NextRow(lineFeed);
  }
}

/// Of more rows than fit, the last are kept.
void MoveMessagesDown(size_t top) {
  const size_t written = std::min(gPostCursor.Row, gTextScreen.Rows);
  const size_t kept = std::min(written, gWindow.Bottom() + 1 - top);
  for (size_t row = 0; row < kept; ++row) std::ranges::copy(ScreenRow(written - kept + row), ScreenRow(row).begin());
  for (size_t row = kept; row-- > 0;) std::ranges::copy(ScreenRow(row), ScreenRow(top + row).begin());
  for (size_t row = 0; row < written; ++row) {
    if (row < top || row >= top + kept) std::ranges::fill(ScreenRow(row), BlankCell);
  }
  gPostCursor.Row = top + kept;
}

}  // namespace

void ResetPostMessageWindow() {
  gPostCursor = {};
  gWindow = {.LastRow = BasicTextScreen.Rows, .Columns = BasicTextScreen.Columns};
}

void OutputPostMessage(std::u16string_view text, LineFeed lineFeed) {
  if (lineFeed == LineFeed::Yes && gPostCursor.Row > gWindow.Bottom()) {
    gPostCursor.Column = 0;
    KeepCursorInWindow();
  }
  while (true) {
    const size_t end = text.find_first_of(u"\r\n");
    WritePiece(text.substr(0, end), lineFeed);
    if (end == text.npos) break;
    if (text[end] == u'\n') NextRow(lineFeed);
    gPostCursor.Column = 0;
    text.remove_prefix(end + 1);
  }

  if (gWindow.Placed) {
    FlushScreenBuffer();
    MouseRefresh();
  }
  if (lineFeed == LineFeed::Yes) {
    gPostCursor = {0, gPostCursor.Row + 1};
  } else {
    KeepCursorInWindow();
  }
}

void ShowPostMessagesBelow(size_t logoRows) {
  if (!std::exchange(gWindow.Placed, true)) {
    // However tall the logo is, one row is left for the messages.
    gWindow.Top = std::min(logoRows, gTextScreen.Rows - 1);
    gWindow.LastRow = std::max(gWindow.LastRow, gWindow.Top);
    if (gWindow.Top > 0) MoveMessagesDown(gWindow.Top);
  }
  MarkRowsDirty(gWindow.Top, gWindow.Bottom());
  FlushScreenBuffer();
}

}  // namespace foyer
