// What a numeric question allows, and how its values are written and read.
#pragma once

#include <array>
#include <optional>

#include "core/lib/String.h"

namespace foyer {

/// Values travel as they are stored: `Width` bytes, a negative one in two's complement.
struct NumberRules {
  /// A sign, 20 digits, a point and the terminator fit.
  using TextBuffer = std::array<char16_t, 32>;

  struct TypedValue {
    uint64_t Value;
    /// The text was malformed or out of range, and the value is the nearest thing allowed.
    bool Adjusted;
  };

  NumberBase Base = NumberBase::Hexadecimal;
  size_t Width = 1;
  uint64_t Minimum = 0;
  uint64_t Maximum = 0;
  uint64_t Step = 0;
  uint64_t Default = 0;
  /// The value counts in units of the last of this many decimal places.
  uint8_t FixedDigits = 0;
  /// The default is shown, and can be typed, as a word.
  bool HasAuto = false;
  /// Values from here on are shown in the warning colour.
  std::optional<uint32_t> WarnAt;

  bool IsSigned() const { return Base == NumberBase::SignedDecimal; }
  /// How many characters can be typed.
  size_t TypingLimit() const;
  /// Digits, and where the rules have a use for them, letters and the point. The sign is a matter of the key.
  bool Accepts(char16_t character) const;

  /// A stored value that is out of range stands for the default.
  uint64_t Effective(uint64_t stored) const;
  bool IsAuto(uint64_t value) const { return HasAuto && value == Default; }
  bool Warns(uint64_t value) const;

  std::u16string_view ToText(uint64_t value, TextBuffer& buffer) const;
  /// The value is in range, and rounded down to a step from the minimum.
  TypedValue FromText(std::u16string_view text) const;

  /// One step on; nothing when that would leave the range.
  std::optional<uint64_t> StepUp(uint64_t value) const;
  std::optional<uint64_t> StepDown(uint64_t value) const;
};

}  // namespace foyer
