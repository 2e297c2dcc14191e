#include "graphics/text/Lines.h"

#include <algorithm>

#include "graphics/text/Font.h"

namespace foyer {
namespace {

/// From here on, scripts put no blanks between words, and any character may end a line.
constexpr char16_t FirstUnspacedCharacter = 0x3001;

/// Takes the first screen line off the front of a paragraph: at least one character, if there is one.
std::u16string_view TakeFittingLine(std::u16string_view& paragraph, FontSize font, int maximumWidth) {
  const size_t fitting = GetFittingCharCount(paragraph, font, maximumWidth);
  if (fitting == paragraph.size()) return std::exchange(paragraph, {});

  size_t length = std::max<size_t>(fitting, 2) - 1;
  size_t dropped = 0;
  if (fitting > 1 && paragraph[fitting - 1] < FirstUnspacedCharacter) {
    const size_t blank = paragraph.rfind(u' ', fitting - 1);
    if (blank != 0 && blank != std::u16string_view::npos) {
      length = blank;
      dropped = 1;
    }
  }
  const std::u16string_view line(paragraph.data(), length);
  paragraph.remove_prefix(length + dropped);
  return line;
}

Result<String> WithoutCarriageReturns(std::u16string_view text) {
  String copy = TRY(String::Copy(text));
  copy.Truncate(static_cast<size_t>(std::remove(copy.begin(), copy.end(), u'\r') - copy.begin()));
  return copy;
}

}  // namespace

Result<WrappedLines> WrapTextToWidth(std::u16string_view text, FontSize font, int maximumWidth) {
  const String cleaned = TRY(WithoutCarriageReturns(text));
  WrappedLines wrapped;
  for (std::u16string_view rest = cleaned; !rest.empty();) {
    std::u16string_view paragraph = NextLine(rest);
    do {
      TRY(wrapped.Lines.Append(TakeFittingLine(paragraph, font, maximumWidth)));
      TRY(wrapped.Lines.Append(u'\0'));
      ++wrapped.LineCount;
    } while (!paragraph.empty());
  }
  return wrapped;
}

size_t GetLineLength(std::u16string_view text) {
  const auto endsLine = [](char16_t character) { return character == u'\n' || character == u'\0'; };
  return static_cast<size_t>(std::find_if(text.begin(), text.end(), endsLine) - text.begin());
}

std::u16string_view NextLine(std::u16string_view& lines) {
  const std::u16string_view line(lines.data(), GetLineLength(lines));
  lines.remove_prefix(std::min(line.size() + 1, lines.size()));
  return line;
}

// The list is a view of its own length, so two empty lines in a row count too, and no text after them is lost.
int CountTextLines(std::u16string_view lines) {
  int count = 0;
  for (; !lines.empty(); NextLine(lines)) ++count;
  return count;
}

std::u16string_view GetTextLineRange(std::u16string_view lines, int first, int last) {
  int index = 0;
  for (; index < first && !lines.empty(); ++index) NextLine(lines);
  std::u16string_view after = lines;
  for (; index <= last && !after.empty(); ++index) NextLine(after);
  lines.remove_suffix(after.size());
  return lines;
}

}  // namespace foyer
