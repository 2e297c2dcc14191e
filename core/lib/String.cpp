#include "core/lib/String.h"

namespace foyer {
namespace {

template <typename To, typename From>
Result<BasicString<To>> Convert(std::basic_string_view<From> text) {
  auto converted = TRY(BasicString<To>::WithLength(text.size()));
  for (size_t i = 0; i < text.size(); ++i) converted[i] = static_cast<To>(text[i]);
  return converted;
}

template <typename Char>
std::basic_string_view<Char> UpToNul(std::span<const Char> field) {
  const std::basic_string_view<Char> whole(field.data(), field.size());
  return whole.substr(0, whole.find(Char{}));
}

template <typename Char>
void FillField(std::span<Char> field, std::basic_string_view<Char> text, size_t room) {
  for (size_t i = 0; i < field.size(); ++i) field[i] = i < room && i < text.size() ? text[i] : Char{};
}

}  // namespace

Result<String> AsciiToUnicodeDup(std::string_view text) { return Convert<char16_t>(text); }
Result<AsciiString> UnicodeToAsciiDup(std::u16string_view text) { return Convert<char>(text); }

std::u16string_view FieldText(std::span<const char16_t> field) { return UpToNul(field); }
std::string_view FieldText(std::span<const char> field) { return UpToNul(field); }

void StrnCopyPadded(std::span<char16_t> field, std::u16string_view text) { FillField(field, text, field.size()); }
void StrCpy(std::span<char16_t> field, std::u16string_view text) { FillField(field, text, field.size() - 1); }
void StrCpy(std::span<char> field, std::string_view text) { FillField(field, text, field.size() - 1); }

int StrCmp(std::u16string_view first, std::u16string_view second) {
  for (size_t i = 0;; ++i) {
    const int a = i < first.size() ? first[i] : 0;
    const int b = i < second.size() ? second[i] : 0;
    if (a != b || a == 0) return a - b;
  }
}

uint64_t StrToNumber(std::u16string_view text, NumberBase base) {
  const bool negative = base == NumberBase::SignedDecimal && text.starts_with(u'-');
  const int radix = base == NumberBase::Hexadecimal ? 16 : 10;
  uint64_t number = 0;
  for (const char16_t character : text.substr(negative ? 1 : 0)) {
    const int digit = HexDigitValue(character);
    if (digit < 0 || digit >= radix) break;
    number = number * radix + digit;
  }
  return negative ? 0 - number : number;
}

}  // namespace foyer
