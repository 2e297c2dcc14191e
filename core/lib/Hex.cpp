#include "core/lib/Hex.h"

#include "core/lib/ByteReader.h"

namespace foyer {
namespace {

constexpr std::u16string_view UpperDigits = u"0123456789ABCDEF";
constexpr std::u16string_view LowerDigits = u"0123456789abcdef";

/// `count` units of `Unit`, each with its most significant digit first.
template <typename Unit, typename UnitAt>
Result<String> Digits(size_t count, std::u16string_view digits, UnitAt unitAt) {
  String text = TRY(String::WithLength(count * sizeof(Unit) * 2));
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    for (int shift = sizeof(Unit) * 8 - 4; shift >= 0; shift -= 4) text[at++] = digits[unitAt(i) >> shift & 0xF];
  }
  return text;
}

Result<String> TextDigits(std::u16string_view text, std::u16string_view digits) {
  return Digits<char16_t>(text.size(), digits, [text](size_t i) { return text[i]; });
}

}  // namespace

size_t CountHexDigits(std::u16string_view text) {
  size_t count = 0;
  while (count < text.size() && HexDigitValue(text[count]) >= 0) ++count;
  return count;
}

Result<Buffer> HexStringToBuffer(std::u16string_view text) {
  const size_t count = CountHexDigits(text);
  Buffer number = TRY(Buffer::WithSize((count + 1) / 2));
  for (size_t i = 0; i < count; ++i) number[i / 2] |= HexDigitValue(text[count - 1 - i]) << (i % 2 * 4);
  return number;
}

Result<String> ConfigHexToString(std::u16string_view text) {
  String decoded = TRY(String::WithLength(CountHexDigits(text) / 4));
  for (size_t i = 0; i < decoded.size(); ++i) {
    decoded[i] = static_cast<char16_t>(StrToNumber(text.substr(i * 4, 4), NumberBase::Hexadecimal));
  }
  decoded.EndAtNul();
  return decoded;
}

Result<String> BufferToHexString(ByteSpan number) {
  return Digits<uint8_t>(number.size(), UpperDigits, [number](size_t i) { return number[number.size() - 1 - i]; });
}

Result<String> ValueToConfigHex(ByteSpan value) {
  if (value.size() <= sizeof(uint64_t)) return BufferToHexString(value);
  return TextDigits(TRY(Ucs2FromBytes(value)), UpperDigits);
}

Result<String> StringToConfigHex(std::u16string_view text) { return TextDigits(text, LowerDigits); }

Result<String> BufferToConfigHex(ByteSpan bytes) {
  return Digits<uint8_t>(bytes.size(), LowerDigits, [bytes](size_t i) { return bytes[i]; });
}

}  // namespace foyer
