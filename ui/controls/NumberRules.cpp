#include "ui/controls/NumberRules.h"

#include <algorithm>

#include "core/lib/Print.h"

namespace foyer {
namespace {

/// Holds every value of every width and sign with room to spare, so that nothing wraps before it is compared.
using Number = __int128;

constexpr Number BeyondAnyRange = Number{1} << 64;
constexpr uint8_t MaxFixedDigits = 19;
constexpr size_t AutoTypingLimit = 10;

struct Reading {
  Number Value;
  bool Malformed = false;
};

bool IsLetter(char16_t character) { return ToUpper(character) >= 'A' && ToUpper(character) <= 'Z'; }

size_t Decimals(const NumberRules& rules) { return std::min(rules.FixedDigits, MaxFixedDigits); }

/// A fixed-point value is shown in decimals, so it is typed in them too, whatever display the form asks for.
int Radix(const NumberRules& rules) { return rules.Base == NumberBase::Hexadecimal && Decimals(rules) == 0 ? 16 : 10; }

bool IsDigitOf(const NumberRules& rules, char16_t character) {
  const int digit = HexDigitValue(character);
  return digit >= 0 && digit < Radix(rules);
}

size_t UnusedBits(const NumberRules& rules) { return 64 - 8 * rules.Width; }

Number FromStored(const NumberRules& rules, uint64_t stored) {
  const size_t unused = UnusedBits(rules);
  if (rules.IsSigned()) return static_cast<int64_t>(stored << unused) >> unused;
  return stored << unused >> unused;
}

uint64_t ToStored(const NumberRules& rules, Number number) {
  return static_cast<uint64_t>(number) & UINT64_MAX >> UnusedBits(rules);
}

/// The minimum wins in a form whose range is upside down.
Number Clamped(const NumberRules& rules, Number number) {
  return std::max(FromStored(rules, rules.Minimum), std::min(number, FromStored(rules, rules.Maximum)));
}

std::optional<uint64_t> StoredIfInRange(const NumberRules& rules, Number number) {
  if (Clamped(rules, number) != number) return std::nullopt;
  return ToStored(rules, number);
}

/// Takes the digits off the front of the text.
std::u16string_view TakeDigits(const NumberRules& rules, std::u16string_view& text) {
  size_t count = 0;
  while (count < text.size() && IsDigitOf(rules, text[count])) ++count;
  const std::u16string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

bool TakeCharacter(std::u16string_view& text, char16_t character) {
  if (!text.starts_with(character)) return false;
  text.remove_prefix(1);
  return true;
}

Reading ReadNumber(const NumberRules& rules, std::u16string_view text) {
  const Number minimum = FromStored(rules, rules.Minimum);
  if (text.empty()) return {minimum};
  const bool negative = TakeCharacter(text, '-');
  if (negative && text.contains('-')) return {minimum};
  if (!negative) TakeCharacter(text, '+');

  const std::u16string_view whole = TakeDigits(rules, text);
  const std::u16string_view fraction = TakeCharacter(text, '.') ? TakeDigits(rules, text) : u"";
  if (whole.empty() && fraction.empty()) return {minimum, true};

  Number magnitude = 0;
  const auto append = [&](char16_t digit) {
    magnitude = std::min(magnitude * Radix(rules) + HexDigitValue(digit), BeyondAnyRange);
  };
  for (const char16_t digit : whole) append(digit);
  for (size_t place = 0; place < Decimals(rules); ++place) append(place < fraction.size() ? fraction[place] : u'0');
  return {negative ? -magnitude : magnitude, !text.empty()};
}

/// In a hexadecimal field the letters a to f are digits, or no value that holds one could be typed.
bool MeansAuto(const NumberRules& rules, std::u16string_view text) {
  return rules.HasAuto && std::ranges::any_of(text, [&](char16_t c) { return IsLetter(c) && !IsDigitOf(rules, c); });
}

}  // namespace

size_t NumberRules::TypingLimit() const {
  size_t limit = (Width > 1 ? 3 * Width - 1 : 3) + (IsSigned() ? 1 : 0);
  if (HasAuto) limit = std::max(limit, AutoTypingLimit);
  return FixedDigits != 0 ? limit + 1 : limit;
}

bool NumberRules::Accepts(char16_t character) const {
  return IsDigitOf(*this, character) || (HasAuto && IsLetter(character)) || (FixedDigits != 0 && character == '.');
}

uint64_t NumberRules::Effective(uint64_t stored) const {
  return StoredIfInRange(*this, FromStored(*this, stored))
      .value_or(ToStored(*this, Clamped(*this, FromStored(*this, Default))));
}

bool NumberRules::Warns(uint64_t value) const {
  if (!WarnAt || IsAuto(value)) return false;
  return FromStored(*this, value) >= (IsSigned() ? Number{static_cast<int32_t>(*WarnAt)} : Number{*WarnAt});
}

std::u16string_view NumberRules::ToText(uint64_t value, TextBuffer& buffer) const {
  const Number number = FromStored(*this, value);
  auto magnitude = static_cast<uint64_t>(number < 0 ? -number : number);
  if (Radix(*this) == 16) return {buffer.data(), UnicodeSPrint(buffer, u"%lx", magnitude)};

  // From the last digit backwards, because the print engine knows no unsigned decimals.
  size_t start = buffer.size();
  for (size_t place = 0; magnitude != 0 || place <= Decimals(*this); ++place, magnitude /= 10) {
    if (place != 0 && place == Decimals(*this)) buffer[--start] = '.';
    buffer[--start] = static_cast<char16_t>('0' + magnitude % 10);
  }
  if (number < 0) buffer[--start] = '-';
  return {&buffer[start], buffer.size() - start};
}

NumberRules::TypedValue NumberRules::FromText(std::u16string_view text) const {
  const Reading reading = MeansAuto(*this, text) ? Reading{FromStored(*this, Default)} : ReadNumber(*this, text);
  const Number inRange = Clamped(*this, reading.Value);
  const auto aboveMinimum = static_cast<uint64_t>(inRange - FromStored(*this, Minimum));
  const uint64_t aboveStep = Step > 1 ? aboveMinimum % Step : 0;
  return {ToStored(*this, inRange - aboveStep), reading.Malformed || inRange != reading.Value};
}

std::optional<uint64_t> NumberRules::StepUp(uint64_t value) const {
  return StoredIfInRange(*this, FromStored(*this, value) + Step);
}

std::optional<uint64_t> NumberRules::StepDown(uint64_t value) const {
  return StoredIfInRange(*this, FromStored(*this, value) - Step);
}

}  // namespace foyer
