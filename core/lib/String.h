// Owned, terminated UCS-2 and ASCII texts, and the conversions between them. Borrowed text is a string view.
#pragma once

#include <string_view>

#include "core/lib/Vector.h"

namespace foyer {

/// A default-made string is null ("no text"), which reads as the empty text.
template <typename Char>
class BasicString {
 public:
  using ViewType = std::basic_string_view<Char>;

  constexpr BasicString() = default;

  static Result<BasicString> Copy(ViewType text) {
    BasicString made;
    TRY(made.Append(text));
    return made;
  }

  /// `length` NUL characters, to be filled through `data()`; `EndAtNul` then finds the real length.
  static Result<BasicString> WithLength(size_t length) {
    BasicString made;
    made.characters_ = TRY(Vector<Char>::WithSize(length + 1));
    return made;
  }

  /// Takes over a terminated text that a firmware service allocated.
  static BasicString Adopt(Char* pool) {
    BasicString made;
    if (pool != nullptr) made.characters_ = Vector<Char>::Adopt(pool, ViewType(pool).size() + 1);
    return made;
  }

  bool IsNull() const { return characters_.empty(); }
  size_t size() const { return IsNull() ? 0 : characters_.size() - 1; }
  bool empty() const { return size() == 0; }
  /// Null for a null string.
  Char* data() { return characters_.data(); }
  const Char* data() const { return characters_.data(); }
  /// Never null.
  const Char* CStr() const { return IsNull() ? &Terminator : data(); }
  ViewType View() const { return {CStr(), size()}; }
  operator ViewType() const { return View(); }
  Char* begin() { return data(); }
  Char* end() { return data() + size(); }
  const Char* begin() const { return data(); }
  const Char* end() const { return data() + size(); }
  Char& operator[](size_t index) { return characters_[index]; }
  Char operator[](size_t index) const { return characters_[index]; }
  friend bool operator==(const BasicString& text, ViewType other) { return text.View() == other; }

  /// `text` must not lie inside this string.
  [[nodiscard]] EFI_STATUS Append(ViewType text) {
    const size_t at = size();
    TRY(characters_.Resize(at + text.size() + 1));
    text.copy(data() + at, text.size());
    return EFI_SUCCESS;
  }

  [[nodiscard]] EFI_STATUS Append(Char character) { return Append(ViewType(&character, 1)); }

  void Truncate(size_t length) {
    if (length >= size()) return;
    characters_.Truncate(length + 1);
    characters_[length] = 0;
  }

  void EndAtNul() { Truncate(View().find(Char{})); }

  /// Overwrites the characters, then frees them.
  void WipeAndFree() {
    Wipe(MutableContentBytes(characters_));
    characters_.Reset();
  }

  /// Hands the pool block to a caller that will free it.
  [[nodiscard]] Char* Release() { return characters_.Release(); }

 private:
  static constexpr Char Terminator = 0;

  Vector<Char> characters_;
};

using String = BasicString<char16_t>;
using AsciiString = BasicString<char>;

/// Bytes are taken as signed, so 0x80 to 0xFF become U+FF80 to U+FFFF.
Result<String> AsciiToUnicodeDup(std::string_view text);
/// Keeps the low byte of every character.
Result<AsciiString> UnicodeToAsciiDup(std::u16string_view text);

/// The text in a fixed field: up to its first NUL, or all of it.
std::u16string_view FieldText(std::span<const char16_t> field);
std::string_view FieldText(std::span<const char> field);

/// Fills a fixed field: as much of the text as fits, then zeros. A full field has no terminator.
void StrnCopyPadded(std::span<char16_t> field, std::u16string_view text);
/// The same, but the text is cut so that a terminator always follows it.
void StrCpy(std::span<char16_t> field, std::u16string_view text);
void StrCpy(std::span<char> field, std::string_view text);

/// The difference of the first differing characters; the end of a text counts as 0.
int StrCmp(std::u16string_view first, std::u16string_view second);

/// Only the letters a to z change.
template <typename Char>
constexpr Char ToUpper(Char character) {
  return character >= 'a' && character <= 'z' ? static_cast<Char>(character - 'a' + 'A') : character;
}

constexpr bool IsDigit(char32_t character) { return character >= '0' && character <= '9'; }

/// The value of a hexadecimal digit in either case, or -1.
constexpr int HexDigitValue(char32_t character) {
  if (IsDigit(character)) return static_cast<int>(character - '0');
  character = ToUpper(character);
  return character >= 'A' && character <= 'F' ? static_cast<int>(character - 'A' + 10) : -1;
}

enum class NumberBase : uint8_t { Decimal = 10, Hexadecimal = 16, SignedDecimal = 0x20 };

/// The number that a text begins with; a negative one as its two's complement.
uint64_t StrToNumber(std::u16string_view text, NumberBase base);

}  // namespace foyer
