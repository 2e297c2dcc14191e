// The operands of IFR expressions, and the operators that both evaluators share.
#pragma once

#include <optional>

#include "browser/ifr/Opcode.h"
#include "core/lib/Vector.h"

namespace foyer {

struct IfrValue {
  EFI_IFR_TYPE Type = EFI_IFR_TYPE_OTHER;
  /// A string that an operator made. It has no token, since tokens are never freed: its evaluator keeps the text.
  bool Made = false;
  /// A number of any size, a truth value, a string's token, or the index of a made string.
  uint64_t Number = 0;

  static IfrValue Uint64(uint64_t number) { return {.Type = EFI_IFR_TYPE_NUM_SIZE_64, .Number = number}; }
  static IfrValue Boolean(bool truth) { return {.Type = EFI_IFR_TYPE_BOOLEAN, .Number = truth}; }

  bool IsInteger() const { return Type <= EFI_IFR_TYPE_NUM_SIZE_64; }
  bool IsBoolean() const { return Type == EFI_IFR_TYPE_BOOLEAN; }
  bool IsScalar() const { return Type <= EFI_IFR_TYPE_DATE; }
  bool IsString() const { return Type == EFI_IFR_TYPE_STRING; }
  /// What the right side of a comparison may be.
  bool IsComparable() const { return IsInteger() || IsBoolean() || IsString(); }
};

class IfrValueStack {
 public:
  EFI_STATUS Push(IfrValue value);
  /// EFI_ACCESS_DENIED when the stack is empty.
  Result<IfrValue> Pop();
  /// `wrongType` when the value fails the test.
  Result<IfrValue> Pop(bool (IfrValue::*test)() const, EFI_STATUS wrongType);
  bool empty() const { return values_.empty(); }

 private:
  Vector<IfrValue> values_;
};

/// The value of Uint8 to Uint64.
std::optional<IfrValue> NumberConstant(const IfrOpcode* op);

/// The bitwise and arithmetic operators that take two operands.
bool IsArithmetic(const IfrOpcode* op);
/// Pops both. Multiplying and dividing use the right operand's low 32 bits; EFI_INVALID_PARAMETER for a division by 0.
Result<IfrValue> EvaluateArithmetic(const IfrOpcode* op, IfrValueStack& stack);

/// Equal to LessEqual.
bool IsComparison(const IfrOpcode* op);
/// `order` is negative, zero or positive, as the left side is less, equal or greater.
bool ComparisonHolds(const IfrOpcode* op, int64_t order);
/// The order of two scalars: their difference, taken as signed.
Result<int64_t> CompareScalars(IfrValue left, IfrValue right);

}  // namespace foyer
