// The operators of IFR expressions that take or make strings.
#pragma once

#include "browser/ifr/IfrValue.h"
#include "core/lib/String.h"

namespace foyer {

/// The strings of one evaluation: those of the control's package, and those that operators make.
class ExpressionTexts {
 public:
  explicit ExpressionTexts(EFI_HII_HANDLE handle) : handle_(handle) {}

  /// A copy; `missing` for a token without a text.
  Result<String> TextOf(IfrValue string, EFI_STATUS missing = EFI_NOT_FOUND);
  Result<IfrValue> Make(std::u16string_view text);

  /// The order of two strings or of two scalars. Anything else is EFI_INVALID_PARAMETER.
  Result<int64_t> Compare(IfrValue left, IfrValue right);

 private:
  EFI_STATUS Spend(size_t characters);

  EFI_HII_HANDLE handle_;
  Vector<String> made_;
  /// Of characters read and made. Dup and Catenate double a text in four bytes of IFR, so there must be an end.
  size_t budget_ = size_t{1} << 16;
};

bool IsTextOperator(const IfrOpcode* op);
/// Pops the operands and answers the result.
Result<IfrValue> EvaluateTextOperator(const IfrOpcode* op, IfrValueStack& stack, ExpressionTexts& texts);

}  // namespace foyer
