#include "browser/ifr/IfrValue.h"

namespace foyer {

EFI_STATUS IfrValueStack::Push(IfrValue value) {
  constexpr size_t UsualDepth = 8;
  TRY(values_.Reserve(UsualDepth));
  return values_.Append(value);
}

Result<IfrValue> IfrValueStack::Pop() {
  if (values_.empty()) return EFI_ACCESS_DENIED;
  const IfrValue top = values_.back();
  values_.Truncate(values_.size() - 1);
  return top;
}

Result<IfrValue> IfrValueStack::Pop(bool (IfrValue::*test)() const, EFI_STATUS wrongType) {
  const IfrValue top = TRY(Pop());
  if (!(top.*test)()) return wrongType;
  return top;
}

std::optional<IfrValue> NumberConstant(const IfrOpcode* op) {
  switch (op->OpCode) {
    case IfrOp::Uint8:
      return {{.Type = EFI_IFR_TYPE_NUM_SIZE_8, .Number = ReadOpcode<EFI_IFR_UINT<uint8_t>>(op).Value}};
    case IfrOp::Uint16:
      return {{.Type = EFI_IFR_TYPE_NUM_SIZE_16, .Number = ReadOpcode<EFI_IFR_UINT<uint16_t>>(op).Value}};
    case IfrOp::Uint32:
      return {{.Type = EFI_IFR_TYPE_NUM_SIZE_32, .Number = ReadOpcode<EFI_IFR_UINT<uint32_t>>(op).Value}};
    case IfrOp::Uint64: return IfrValue::Uint64(ReadOpcode<EFI_IFR_UINT<uint64_t>>(op).Value);
    default: return {};
  }
}

bool IsArithmetic(const IfrOpcode* op) {
  return op->OpCode >= IfrOp::BitwiseAnd && op->OpCode <= IfrOp::Modulo && op->OpCode != IfrOp::BitwiseNot;
}

Result<IfrValue> EvaluateArithmetic(const IfrOpcode* op, IfrValueStack& stack) {
  const uint64_t right = TRY(stack.Pop(&IfrValue::IsScalar, EFI_INVALID_PARAMETER)).Number;
  const uint64_t left = TRY(stack.Pop(&IfrValue::IsScalar, EFI_INVALID_PARAMETER)).Number;
  const auto right32 = static_cast<uint32_t>(right);
  switch (op->OpCode) {
    case IfrOp::BitwiseAnd: return IfrValue::Uint64(left & right);
    case IfrOp::BitwiseOr: return IfrValue::Uint64(left | right);
    case IfrOp::ShiftLeft: return IfrValue::Uint64(left << right % 64);
    case IfrOp::ShiftRight: return IfrValue::Uint64(left >> right % 64);
    case IfrOp::Add: return IfrValue::Uint64(left + right);
    case IfrOp::Subtract: return IfrValue::Uint64(left - right);
    case IfrOp::Multiply: return IfrValue::Uint64(left * right32);
    default:
      if (right32 == 0) return EFI_INVALID_PARAMETER;
      return IfrValue::Uint64(Is(op, IfrOp::Divide) ? left / right32 : left % right32);
  }
}

bool IsComparison(const IfrOpcode* op) { return op->OpCode >= IfrOp::Equal && op->OpCode <= IfrOp::LessEqual; }

bool ComparisonHolds(const IfrOpcode* op, int64_t order) {
  switch (op->OpCode) {
    case IfrOp::Equal: return order == 0;
    case IfrOp::NotEqual: return order != 0;
    case IfrOp::GreaterThan: return order > 0;
    case IfrOp::GreaterEqual: return order >= 0;
    case IfrOp::LessThan: return order < 0;
    default: return order <= 0;
  }
}

Result<int64_t> CompareScalars(IfrValue left, IfrValue right) {
  if (!left.IsScalar() || !right.IsScalar()) return EFI_INVALID_PARAMETER;
  return static_cast<int64_t>(left.Number - right.Number);
}

}  // namespace foyer
