// Formatted print, in ASCII and UCS-2.
//
//   %[0][width|*][l] then   d i  signed decimal      x X  hexadecimal (p too, in ASCII)      c  character
//                           s S a  text of either width      g G  GUID      r  status name
//
// Numbers are 32 bits wide unless 'l' is given. Only numbers are padded, and the padding stands before the sign. There
// is no %u. Arguments carry their type, so a conversion that finds the wrong one, or none, prints nothing: a format
// from outside cannot make the engine follow a pointer.
#pragma once

#include "core/lib/String.h"

namespace foyer {

struct PrintArgument {
  enum class Kind : uint8_t { Number, Ascii, Ucs2, Guid };

  template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  PrintArgument(T number) : Type(Kind::Number), Value(static_cast<uint64_t>(number)) {}
  PrintArgument(std::string_view text) : Type(Kind::Ascii), Value(text.size()), Data(text.data()) {}
  PrintArgument(std::u16string_view text) : Type(Kind::Ucs2), Value(text.size()), Data(text.data()) {}
  PrintArgument(const char* text) : PrintArgument(std::string_view(text != nullptr ? text : "")) {}
  PrintArgument(const char16_t* text) : PrintArgument(std::u16string_view(text != nullptr ? text : u"")) {}
  PrintArgument(const EFI_GUID& guid) : Type(Kind::Guid), Data(&guid) {}

  Kind Type;
  uint64_t Value = 0;  ///< The number, or the length of the text.
  const void* Data = nullptr;
};

using PrintArguments = std::initializer_list<PrintArgument>;

/// Prints as much as fits in front of a terminator, and answers the number of characters written.
size_t UnicodeVSPrint(std::span<char16_t> buffer, std::u16string_view format, PrintArguments arguments);
size_t AsciiVSPrint(std::span<char> buffer, std::string_view format, PrintArguments arguments);
/// Prints the whole text into a string of its own size.
Result<String> VFormat(std::u16string_view format, PrintArguments arguments);
Result<AsciiString> VFormat(std::string_view format, PrintArguments arguments);

template <typename... Arguments>
size_t UnicodeSPrint(std::span<char16_t> buffer, std::u16string_view format, const Arguments&... arguments) {
  return UnicodeVSPrint(buffer, format, {PrintArgument(arguments)...});
}

template <typename... Arguments>
size_t AsciiSPrint(std::span<char> buffer, std::string_view format, const Arguments&... arguments) {
  return AsciiVSPrint(buffer, format, {PrintArgument(arguments)...});
}

template <typename... Arguments>
Result<String> Format(std::u16string_view format, const Arguments&... arguments) {
  return VFormat(format, {PrintArgument(arguments)...});
}

template <typename... Arguments>
Result<AsciiString> Format(std::string_view format, const Arguments&... arguments) {
  return VFormat(format, {PrintArgument(arguments)...});
}

/// A field of a date or time: "07" for 7, "42" for 42.
struct TwoDigitNumberText {
  explicit TwoDigitNumberText(int32_t number);
  operator std::u16string_view() const { return Text; }

  /// Room for "0" in front of the lowest number.
  CHAR16 Text[13];
};

/// "EFI_NOT_FOUND" and the like; null for a status without a name.
const char* StatusToName(EFI_STATUS status);

}  // namespace foyer
