#include "core/boot/NumberedVariables.h"

#include <algorithm>

#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/uefi/UnicodeCollation.h"

namespace foyer {
namespace {

constexpr size_t DigitCount = 4;

Result<EFI_UNICODE_COLLATION2_PROTOCOL*> LocateUnicodeCollation() {
  if (auto* collation = LocateProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>()) return collation;
  return RequireProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>(EFI_UNICODE_COLLATION_PROTOCOL_GUID);
}

/// The usual spelling holds over any other, so that `boot0001` cannot stand in front of `Boot0001`.
Result<Buffer> ReadNumberedVariable(std::u16string_view word, uint16_t number, const CHAR16* listedName) {
  const String usualName = TRY(Format(u"%s%04X", word, number));
  auto value = GetVariableAlloc(usualName.CStr(), EFI_GLOBAL_VARIABLE);
  if (value.Status() != EFI_NOT_FOUND) return value;
  return GetVariableAlloc(listedName, EFI_GLOBAL_VARIABLE);
}

}  // namespace

EFI_STATUS ForEachNumberedVariable(std::u16string_view word, FunctionRef<EFI_STATUS(uint16_t, ByteSpan)> visit) {
  auto* collation = TRY(LocateUnicodeCollation());
  const String pattern = TRY(Format(u"%s[0-9a-f][0-9a-f][0-9a-f][0-9a-f]", word));
  Vector<uint16_t> seen;

  return ForEachVariableName([&](const CHAR16* name, const EFI_GUID&) {
    const std::u16string_view text(name);
    if (text.size() != word.size() + DigitCount) return EFI_SUCCESS;
    if (!collation->MetaiMatch(collation, name, pattern.CStr())) return EFI_SUCCESS;

    const auto number = static_cast<uint16_t>(StrToNumber(text.substr(word.size()), NumberBase::Hexadecimal));
    if (std::ranges::count(seen, number) != 0) return EFI_SUCCESS;
    const auto value = ReadNumberedVariable(word, number, name);
    if (!value) return value.Status() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    TRY(seen.Append(number));
    return visit(number, *value);
  });
}

}  // namespace foyer
