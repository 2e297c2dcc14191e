#include "browser/ifr/TextOperators.h"

#include "core/lib/Hex.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/uefi/UnicodeCollation.h"

namespace foyer {
namespace {

using Text = std::u16string_view;

struct Operands {
  const IfrOpcode* Opcode;
  IfrValueStack& Stack;
  ExpressionTexts& Texts;

  Result<uint64_t> PopInteger() const { return TRY(Stack.Pop(&IfrValue::IsInteger, EFI_UNSUPPORTED)).Number; }
  Result<String> PopText() const { return Texts.TextOf(TRY(Stack.Pop(&IfrValue::IsString, EFI_UNSUPPORTED))); }
};

void MakeUpperCase(String& text) {
  for (char16_t& character : text) character = ToUpper(character);
}

Result<IfrValue> IfrChangeCase(const Operands& in) {
  auto* collation = TRY(RequireProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>());
  String text = TRY(in.PopText());
  (Is(in.Opcode, IfrOp::ToLower) ? collation->StrLwr : collation->StrUpr)(collation, text.data());
  return in.Texts.Make(text);
}

Result<IfrValue> IfrToString(const Operands& in) {
  static constexpr Text Formats[] = {u"%ld", u"%ld", u"%lx", u"%lX"};
  const IfrValue value = TRY(in.Stack.Pop());
  if (value.IsString()) return value;
  if (value.IsBoolean()) return in.Texts.Make(value.Number != 0 ? u"True" : u"False");
  const uint8_t format = ReadOpcode<EFI_IFR_TO_STRING>(in.Opcode).Format;
  if (!value.IsInteger() || format >= std::size(Formats)) return EFI_UNSUPPORTED;
  return in.Texts.Make(TRY(Format(Formats[format], value.Number)));
}

/// Only a hexadecimal number is read from a text; any other text is 0.
Result<IfrValue> IfrToUint(const Operands& in) {
  const IfrValue value = TRY(in.Stack.Pop());
  if (value.IsScalar()) return IfrValue::Uint64(value.Number);
  if (!value.IsString()) return EFI_UNSUPPORTED;

  constexpr Text Prefix = u"0X";
  String text = TRY(in.Texts.TextOf(value));
  MakeUpperCase(text);
  const size_t at = text.View().find(Prefix);
  if (at == Text::npos) return IfrValue::Uint64(0);
  const Buffer number = TRY(HexStringToBuffer(text.View().substr(at + Prefix.size())));
  if (number.size() > sizeof(uint64_t)) return EFI_BUFFER_TOO_SMALL;
  return IfrValue::Uint64(NumberFromBytes(number));
}

Result<IfrValue> IfrToBoolean(const Operands& in) {
  const IfrValue value = TRY(in.Stack.Pop());
  if (value.IsScalar()) return IfrValue::Boolean(value.Number != 0);
  if (!value.IsString()) return value;
  const String text = TRY(in.Texts.TextOf(value, EFI_INVALID_PARAMETER));
  return text == u"true" || text == u"false" ? IfrValue::Boolean(text == u"true") : IfrValue();
}

Result<IfrValue> IfrStringRef2(const Operands& in) {
  const uint64_t token = TRY(in.Stack.Pop(&IfrValue::IsInteger, EFI_NOT_FOUND)).Number;
  if (token > UINT16_MAX) return EFI_NOT_FOUND;
  const IfrValue string{.Type = EFI_IFR_TYPE_STRING, .Number = token};
  if (in.Texts.TextOf(string).Status() == EFI_NOT_FOUND) return in.Texts.Make(u"");
  return string;
}

Result<IfrValue> IfrLength(const Operands& in) {
  const IfrValue string = TRY(in.Stack.Pop(&IfrValue::IsString, EFI_INVALID_PARAMETER));
  return IfrValue::Uint64(TRY(in.Texts.TextOf(string, EFI_INVALID_PARAMETER)).size());
}

Result<IfrValue> IfrCatenate(const Operands& in) {
  const String right = TRY(in.PopText());
  String left = TRY(in.PopText());
  TRY(left.Append(right));
  return in.Texts.Make(left);
}

Result<IfrValue> IfrMatch(const Operands& in) {
  auto* collation = TRY(RequireProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>());
  const String text = TRY(in.PopText());
  const String pattern = TRY(in.PopText());
  return IfrValue::Boolean(collation->MetaiMatch(collation, text.CStr(), pattern.CStr()));
}

Result<IfrValue> IfrFind(const Operands& in) {
  const uint8_t format = ReadOpcode<EFI_IFR_FIND>(in.Opcode).Format;
  if (format > EFI_IFR_FF_CASE_INSENSITIVE) return EFI_UNSUPPORTED;
  const uint64_t start = TRY(in.PopInteger());
  String wanted = TRY(in.PopText());
  String text = TRY(in.PopText());
  if (format == EFI_IFR_FF_CASE_INSENSITIVE) {
    MakeUpperCase(wanted);
    MakeUpperCase(text);
  }
  static_assert(Text::npos == UINT64_MAX);
  return IfrValue::Uint64(start < text.size() ? text.View().find(wanted, start) : Text::npos);
}

Result<IfrValue> IfrMid(const Operands& in) {
  const uint64_t length = TRY(in.PopInteger());
  const uint64_t index = TRY(in.PopInteger());
  const String text = TRY(in.PopText());
  return in.Texts.Make(index < text.size() ? text.View().substr(index, length) : Text());
}

Result<IfrValue> IfrToken(const Operands& in) {
  uint64_t skip = TRY(in.PopInteger());
  const String delimiter = TRY(in.PopText());
  const String text = TRY(in.PopText());
  Text rest = text;
  for (; skip > 0 && !rest.empty() && !delimiter.empty(); --skip) {
    const size_t at = rest.find(delimiter);
    rest = at != Text::npos ? rest.substr(at + delimiter.size()) : Text();
  }
  return in.Texts.Make(rest.substr(0, rest.find(delimiter)));
}

/// `ranges` holds pairs of characters: lowest, highest.
bool IsInRanges(char16_t character, Text ranges) {
  for (; ranges.size() >= 2; ranges.remove_prefix(2)) {
    if (character >= ranges[0] && character <= ranges[1]) return true;
  }
  return false;
}

Result<IfrValue> IfrSpan(const Operands& in) {
  const uint8_t flags = ReadOpcode<EFI_IFR_SPAN>(in.Opcode).Flags;
  uint64_t at = TRY(in.PopInteger());
  const String ranges = TRY(in.PopText());
  const String text = TRY(in.PopText());
  if (at >= text.size()) return EFI_UNSUPPORTED;
  if (flags > EFI_IFR_FLAGS_FIRST_NON_MATCHING) return IfrValue::Uint64(text.size());
  while (at < text.size() && IsInRanges(text[at], ranges) != (flags == EFI_IFR_FLAGS_FIRST_MATCHING)) ++at;
  return IfrValue::Uint64(at);
}

using TextOperator = Result<IfrValue> (*)(const Operands&);

TextOperator FindTextOperator(const IfrOpcode* op) {
  switch (op->OpCode) {
    case IfrOp::ToLower:
    case IfrOp::ToUpper: return IfrChangeCase;
    case IfrOp::ToString: return IfrToString;
    case IfrOp::ToUint: return IfrToUint;
    case IfrOp::ToBoolean: return IfrToBoolean;
    case IfrOp::StringRef2: return IfrStringRef2;
    case IfrOp::Length: return IfrLength;
    case IfrOp::Catenate: return IfrCatenate;
    case IfrOp::Match: return IfrMatch;
    case IfrOp::Find: return IfrFind;
    case IfrOp::Mid: return IfrMid;
    case IfrOp::Token: return IfrToken;
    case IfrOp::Span: return IfrSpan;
    default: return nullptr;
  }
}

}  // namespace

EFI_STATUS ExpressionTexts::Spend(size_t characters) {
  if (characters > budget_) return EFI_OUT_OF_RESOURCES;
  budget_ -= characters;
  return EFI_SUCCESS;
}

Result<String> ExpressionTexts::TextOf(IfrValue string, EFI_STATUS missing) {
  String text = string.Made ? TRY(String::Copy(made_[string.Number]))
                            : HiiGetString(handle_, static_cast<EFI_STRING_ID>(string.Number));
  if (text.IsNull()) return missing;
  TRY(Spend(text.size()));
  return text;
}

Result<IfrValue> ExpressionTexts::Make(Text text) {
  TRY(Spend(text.size()));
  TRY(made_.Append(TRY(String::Copy(text))));
  return IfrValue{.Type = EFI_IFR_TYPE_STRING, .Made = true, .Number = made_.size() - 1};
}

Result<int64_t> ExpressionTexts::Compare(IfrValue left, IfrValue right) {
  if (!left.IsString() || !right.IsString()) return CompareScalars(left, right);
  const auto isNullToken = [](IfrValue string) { return !string.Made && string.Number == 0; };
  if (isNullToken(left) || isNullToken(right)) return EFI_INVALID_PARAMETER;
  if (left.Made == right.Made && left.Number == right.Number) return 0;
  const String leftText = TRY(TextOf(left, EFI_INVALID_PARAMETER));
  return StrCmp(leftText, TRY(TextOf(right, EFI_INVALID_PARAMETER)));
}

bool IsTextOperator(const IfrOpcode* op) { return FindTextOperator(op) != nullptr; }

Result<IfrValue> EvaluateTextOperator(const IfrOpcode* op, IfrValueStack& stack, ExpressionTexts& texts) {
  return FindTextOperator(op)({op, stack, texts});
}

}  // namespace foyer
