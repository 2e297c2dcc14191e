#include "core/lib/ByteReader.h"

namespace foyer {
namespace {

size_t Ucs2Length(ByteSpan bytes) {
  size_t length = 0;
  while (length < bytes.size() / 2 && (bytes[2 * length] | bytes[2 * length + 1]) != 0) ++length;
  return length;
}

}  // namespace

Result<std::string_view> ByteReader::ReadAsciiString() {
  const std::string_view text = FieldText({reinterpret_cast<const char*>(Rest().data()), Remaining()});
  TRY(Skip(text.size() + 1));
  return text;
}

Result<String> ByteReader::ReadUcs2String() {
  String text = TRY(Ucs2FromBytes(Rest()));
  TRY(Skip((text.size() + 1) * sizeof(char16_t)));
  return text;
}

Result<String> Ucs2FromBytes(ByteSpan bytes) {
  String text = TRY(String::WithLength(Ucs2Length(bytes)));
  CopyBytes(MutableContentBytes(text), bytes);
  return text;
}

}  // namespace foyer
