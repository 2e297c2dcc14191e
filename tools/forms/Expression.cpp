#include "tools/forms/Expression.h"

#include <bit>

namespace foyer::tools {

Expression Expression::Boolean(bool value) { return Op(value ? IfrOp::True : IfrOp::False); }

Expression Expression::Constant(Number value, size_t width) {
  if (width == 0) width = std::bit_ceil(static_cast<size_t>(std::bit_width(value.Value) + 7) / 8);
  const auto op = IfrOp(std::to_underlying(IfrOp::Uint8) + std::countr_zero(width));
  Expression constant = Op(op, {}, PackNumber(value.Value, width));
  constant.Literal = value.Value;
  return constant;
}

Expression Expression::ValueOf(EFI_QUESTION_ID question) {
  Expression value = Op(IfrOp::QuestionRef1, {}, Pack(question));
  value.Question = question;
  return value;
}

Expression Op(IfrOp op, const std::vector<Expression>& operands, const Bytes& fields) {
  Bytes code;
  for (const Expression& operand : operands) PutBytes(code, operand.Code);
  PutBytes(code, Opcode(op, fields));
  return Expression(code);
}

Expression IsAnyOf(const Expression& question, const std::vector<uint16_t>& values) {
  Bytes fields = Pack(question.Question.value(), static_cast<uint16_t>(values.size()));
  for (const uint16_t value : values) Put(fields, value);
  return Op(IfrOp::EqIdValList, {}, fields);
}

Expression Map(const Expression& value, const std::vector<std::pair<Expression, Expression>>& cases) {
  Node map{.Code = Opcode(IfrOp::Map), .AlwaysScoped = true};
  for (const auto& [match, result] : cases) {
    // Only a scope says where an expression of several opcodes ends.
    for (const Expression& part : {match, result}) {
      const bool single = reinterpret_cast<const EFI_IFR_OP_HEADER&>(part.Code[0]).Length == part.Code.size();
      map.AddRaw(single ? part.Code : Scoped(part).Code);
    }
  }
  Bytes code = value.Code;
  map.Write(code);
  return Expression(code);
}

Expression Scoped(Expression expression) {
  reinterpret_cast<EFI_IFR_OP_HEADER&>(expression.Code[0]).Scope = true;
  return Op(IfrOp::End, {expression});
}

Expression operator==(const Expression& a, const Expression& b) {
  if (a.Question && b.Question) return Op(IfrOp::EqIdId, {}, Pack(*a.Question, *b.Question));
  if (a.Question && b.Literal && *b.Literal <= UINT16_MAX) {
    return Op(IfrOp::EqIdVal, {}, Pack(*a.Question, static_cast<uint16_t>(*b.Literal)));
  }
  return Op(IfrOp::Equal, {a, b});
}

Expression operator!=(const Expression& a, const Expression& b) { return Op(IfrOp::NotEqual, {a, b}); }

}  // namespace foyer::tools
