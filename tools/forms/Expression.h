// IFR expressions, written with C++ operators: `mode == 2 && !(limit < 10)`. Numbers, booleans and questions convert.
#pragma once

#include <optional>

#include "tools/forms/Node.h"

namespace foyer::tools {

/// Any integer or enum.
struct Number {
  template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  Number(T value) : Value(static_cast<uint64_t>(value)) {}

  uint64_t Value;
};

struct Expression {
  explicit Expression(Bytes code) : Code(std::move(code)) {}
  template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
  Expression(T value) : Expression(std::is_same_v<T, bool> ? Boolean(value != T{}) : Constant(value)) {}

  static Expression Boolean(bool value);
  /// In the fewest bytes that hold it, unless a width is given.
  static Expression Constant(Number value, size_t width = 0);
  static Expression ValueOf(EFI_QUESTION_ID question);

  Bytes Code;
  /// Set when that is all there is to the expression, so that a comparison can take its short form.
  std::optional<EFI_QUESTION_ID> Question;
  std::optional<uint64_t> Literal;
};

/// Any operation: the operands in order, then the opcode with its own bytes. `Op(IfrOp::Mid, {text, 1, 3})`.
Expression Op(IfrOp op, const std::vector<Expression>& operands = {}, const Bytes& fields = {});
Expression IsAnyOf(const Expression& question, const std::vector<uint16_t>& values);
Expression Map(const Expression& value, const std::vector<std::pair<Expression, Expression>>& cases);
/// The same expression inside a scope that its first opcode opens, as many drivers have it.
Expression Scoped(Expression expression);

Expression operator==(const Expression& a, const Expression& b);
Expression operator!=(const Expression& a, const Expression& b);
inline Expression operator!(const Expression& a) { return Op(IfrOp::Not, {a}); }
inline Expression operator~(const Expression& a) { return Op(IfrOp::BitwiseNot, {a}); }

#define FOYER_IFR_OPERATOR(symbol, op) \
  inline Expression operator symbol(const Expression& a, const Expression& b) { return Op(IfrOp::op, {a, b}); }
FOYER_IFR_OPERATOR(&&, And)
FOYER_IFR_OPERATOR(||, Or)
FOYER_IFR_OPERATOR(<, LessThan)
FOYER_IFR_OPERATOR(<=, LessEqual)
FOYER_IFR_OPERATOR(>, GreaterThan)
FOYER_IFR_OPERATOR(>=, GreaterEqual)
FOYER_IFR_OPERATOR(+, Add)
FOYER_IFR_OPERATOR(-, Subtract)
FOYER_IFR_OPERATOR(*, Multiply)
FOYER_IFR_OPERATOR(/, Divide)
FOYER_IFR_OPERATOR(%, Modulo)
FOYER_IFR_OPERATOR(&, BitwiseAnd)
FOYER_IFR_OPERATOR(|, BitwiseOr)
FOYER_IFR_OPERATOR(<<, ShiftLeft)
FOYER_IFR_OPERATOR(>>, ShiftRight)
#undef FOYER_IFR_OPERATOR

}  // namespace foyer::tools
