// The two escape sequences that a text may carry: colours, as in ESC[1;37;44m, and commands, as in ESC{p120#.
#pragma once

#include <array>
#include <optional>

#include "core/lib/String.h"

namespace foyer {

inline constexpr char16_t EscapeCharacter = 0x1B;

/// Of up to three numbers, `Last` is always the one before the 'm'. Those that the escape lacks are empty.
struct ColorEscape {
  std::optional<uint8_t> First;
  std::optional<uint8_t> Second;
  std::optional<uint8_t> Last;
  /// In characters, from the ESC to the 'm' inclusive.
  size_t Length = 0;
};

struct BraceEscape {
  char16_t Command = 0;
  /// Further numbers are dropped; missing ones are 0.
  std::array<uint32_t, 4> Numbers = {};
  /// In characters, from the ESC to the '#' inclusive.
  size_t Length = 0;
};

/// The escape that the text begins with, if it is complete.
std::optional<ColorEscape> ParseColorEscape(std::u16string_view text);
std::optional<BraceEscape> ParseBraceEscape(std::u16string_view text);

/// The text from its first character that is not part of an escape. An escape without its end takes all the rest, up to
/// a NUL.
std::u16string_view SkipEscapes(std::u16string_view text);

/// A copy without escapes of either kind.
Result<String> StripColorEscapes(std::u16string_view text);

}  // namespace foyer
