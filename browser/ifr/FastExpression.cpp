#include "browser/data/Caches.h"
#include "browser/forms/QuestionValues.h"
#include "browser/ifr/Expression.h"

namespace foyer {
namespace {

constexpr IfrValue Undefined{.Type = EFI_IFR_TYPE_UNDEFINED};

/// Any opcode that can stand in an expression, whether or not it means anything here.
bool IsOperator(const IfrOpcode* op) {
  const auto within = [op](IfrOp first, IfrOp last) { return op->OpCode >= first && op->OpCode <= last; };
  return within(IfrOp::EqIdVal, IfrOp::Not) || within(IfrOp::ToLower, IfrOp::Map) || within(IfrOp::Match, IfrOp::Set) ||
         within(IfrOp::Equal, IfrOp::Span) || Is(op, IfrOp::Version) || Is(op, IfrOp::Catenate);
}

Result<QuestionField> FindField(const ControlRecord& control, const IfrOpcode* op) {
  const auto access = ReadOpcode<EFI_IFR_GET>(op);
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    const VariableRecord& variable = *GetVariableRecord(index);
    if (variable.HiiHandle != control.HiiHandle || variable.VarStoreId != access.VarStoreId) continue;
    return QuestionField{index, access.VarStoreInfo, static_cast<uint16_t>(IfrTypeWidth(access.VarStoreType))};
  }
  return EFI_NOT_FOUND;
}

/// A string field holds a token.
Result<IfrValue> Get(const ControlRecord& control, const IfrOpcode* op) {
  const QuestionField field = TRY(FindField(control, op));
  uint64_t number = 0;
  TRY(GetCachedField(field.Variable, field.Offset, MutableBytesOf(number).first(field.Width)));
  if (ReadOpcode<EFI_IFR_GET>(op).VarStoreType == EFI_IFR_TYPE_STRING) {
    return IfrValue{.Type = EFI_IFR_TYPE_STRING, .Number = number};
  }
  return IfrValue::Uint64(number);
}

Result<IfrValue> Set(const ControlRecord& control, const IfrOpcode* op, IfrValueStack& stack) {
  const QuestionField field = TRY(FindField(control, op));
  const IfrValue value = TRY(stack.Pop());
  if (value.IsScalar() || value.IsString())
    TRY(SetCachedNumber(field.Variable, field.Offset, field.Width, value.Number));
  return value;
}

/// The scope holds pairs of constants: what to match, and what that gives.
Result<IfrValue> Map(const IfrOpcode* op, IfrValueStack& stack) {
  const IfrValue value = TRY(stack.Pop());
  for (ScopeWalk walk(op); walk != walk.end(); walk.Skip()) {
    const IfrValue key = NumberConstant(*walk).value_or(Undefined);
    walk.Skip();
    if (walk == walk.end()) break;
    if (CompareScalars(key, value).ValueOr(1) == 0) return NumberConstant(*walk).value_or(Undefined);
  }
  return Undefined;
}

/// Without the texts of a package, two strings compare only by their tokens: the same one is equal.
Result<int64_t> Compare(IfrValue left, IfrValue right) {
  if (!left.IsString() && !right.IsString()) return CompareScalars(left, right);
  const bool sameToken = left.IsString() && right.IsString() && !left.Made && !right.Made && left.Number != 0 &&
                         left.Number == right.Number;
  if (!sameToken) return EFI_INVALID_PARAMETER;
  return 0;
}

Result<IfrValue> Comparison(const IfrOpcode* op, IfrValueStack& stack) {
  const IfrValue right = TRY(stack.Pop(&IfrValue::IsComparable, EFI_INVALID_PARAMETER));
  const IfrValue left = TRY(stack.Pop());
  return IfrValue::Boolean(ComparisonHolds(op, TRY(Compare(left, right))));
}

/// The remainder is left to the full evaluator: here it is undefined, once its operands have been checked.
Result<IfrValue> Arithmetic(const IfrOpcode* op, IfrValueStack& stack) {
  if (!Is(op, IfrOp::Modulo)) return EvaluateArithmetic(op, stack);
  TRY(stack.Pop(&IfrValue::IsScalar, EFI_INVALID_PARAMETER));
  TRY(stack.Pop(&IfrValue::IsScalar, EFI_INVALID_PARAMETER));
  return Undefined;
}

Result<IfrValue> Conditional(IfrValueStack& stack) {
  const IfrValue otherwise = TRY(stack.Pop());
  const IfrValue then = TRY(stack.Pop());
  return static_cast<uint8_t>(TRY(stack.Pop()).Number) != 0 ? then : otherwise;
}

/// Pops the operands, and answers what is to be pushed.
Result<IfrValue> Apply(const ControlRecord& control, const IfrOpcode* op, IfrValueStack& stack) {
  if (const auto constant = NumberConstant(op)) return *constant;
  if (IsArithmetic(op)) return Arithmetic(op, stack);
  if (IsComparison(op)) return Comparison(op, stack);
  switch (op->OpCode) {
    case IfrOp::Conditional: return Conditional(stack);
    case IfrOp::This: return IfrValue::Uint64(TRY(GetQuestionValue(control.QuestionId, control.PageId)));
    case IfrOp::Map: return Map(op, stack);
    case IfrOp::Get: return Get(control, op);
    case IfrOp::Set: return Set(control, op, stack);
    default: return EFI_UNSUPPORTED;
  }
}

}  // namespace

std::optional<uint64_t> EvaluateConditionFast(const ControlRecord& control, const IfrOpcode* opener) {
  IfrValueStack stack;
  size_t depth = 0;
  for (const IfrOpcode* op = NextOpcode(opener); IsOperator(op) || (Is(op, IfrOp::End) && depth-- > 0);
       op = Is(op, IfrOp::Map) ? SkipScope(op) : NextOpcode(op)) {
    depth += op->Scope && !Is(op, IfrOp::Map);
    if (Is(op, IfrOp::Undefined)) return {};
    const Result<IfrValue> value = Apply(control, op, stack);
    // Going on after failed arithmetic would let a Set store some other operand.
    if (value ? Failed(stack.Push(*value)) : IsArithmetic(op)) return {};
  }
  const IfrValue result = stack.Pop().ValueOr(Undefined);
  return result.IsScalar() ? std::optional(result.Number) : std::nullopt;
}

}  // namespace foyer
