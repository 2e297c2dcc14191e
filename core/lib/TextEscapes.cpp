#include "core/lib/TextEscapes.h"

namespace foyer {
namespace {

/// ESC, '[', eight characters and 'm'.
constexpr size_t LongestColorEscape = 11;
constexpr size_t LongestBraceNumber = 23;

bool Opens(std::u16string_view text, char16_t opener) {
  return text.size() >= 2 && text[0] == EscapeCharacter && text[1] == opener;
}

/// A text from another driver ends at its first NUL, and an escape cannot reach past it.
std::u16string_view UpToNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

}  // namespace

std::optional<ColorEscape> ParseColorEscape(std::u16string_view text) {
  text = UpToNul(text);
  if (!Opens(text, u'[')) return {};
  const size_t end = text.substr(0, LongestColorEscape).find(u'm');
  if (end == text.npos) return {};

  ColorEscape escape = {.Length = end + 1};
  const std::u16string_view numbers = text.substr(2, end - 2);
  uint8_t number = 0;
  for (const char16_t character : numbers) {
    if (character != u';') {
      number = static_cast<uint8_t>(number * 10 + character - u'0');
      continue;
    }
    if (!escape.Second) (escape.First ? escape.Second : escape.First) = number;
    number = 0;
  }
  if (!numbers.empty()) escape.Last = number;
  return escape;
}

std::optional<BraceEscape> ParseBraceEscape(std::u16string_view text) {
  text = UpToNul(text);
  if (!Opens(text, u'{')) return {};
  const size_t end = text.find(u'#', 3);
  if (end == text.npos) return {};

  BraceEscape escape = {.Command = text[2], .Length = end + 1};
  std::u16string_view fields = text.substr(3, end - 3);
  for (uint32_t& number : escape.Numbers) {
    number = static_cast<uint32_t>(StrToNumber(fields.substr(0, LongestBraceNumber), NumberBase::Decimal));
    const size_t separator = fields.find(u';');
    if (separator == fields.npos) break;
    fields.remove_prefix(separator + 1);
  }
  return escape;
}

std::u16string_view SkipEscapes(std::u16string_view text) {
  while (Opens(text, u'[') || Opens(text, u'{')) {
    const std::u16string_view escape = UpToNul(text);
    const size_t end = escape.find(text[1] == u'[' ? u'm' : u'#');
    text.remove_prefix(end == escape.npos ? escape.size() : end + 1);
  }
  return text;
}

Result<String> StripColorEscapes(std::u16string_view text) {
  String plain = TRY(String::WithLength(text.size()));
  size_t length = 0;
  for (text = SkipEscapes(text); !text.empty(); text = SkipEscapes(text.substr(1))) plain[length++] = text[0];
  plain.Truncate(length);
  return plain;
}

}  // namespace foyer
