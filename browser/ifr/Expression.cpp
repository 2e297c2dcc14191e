#include "browser/ifr/Expression.h"

#include "browser/forms/PageLookup.h"
#include "browser/forms/QuestionValues.h"
#include "browser/ifr/TextOperators.h"
#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"
#include "core/lib/Scope.h"

namespace foyer {
namespace {

constexpr uint16_t UefiVersion = 0x0231;

/// Rules may name each other, and themselves.
constexpr size_t MaximumRuleDepth = 16;
constexpr size_t MaximumRuleCalls = 256;

/// Ends the whole expression, which then succeeds without a value.
constexpr EFI_STATUS NoResult = EFI_NO_MAPPING;
/// The opcode is no part of an expression.
constexpr EFI_STATUS NotAnOperator = EFI_END_OF_FILE;

std::optional<IfrValue> Constant(const IfrOpcode* op) {
  switch (op->OpCode) {
    case IfrOp::True: return IfrValue::Boolean(true);
    case IfrOp::False: return IfrValue::Boolean(false);
    case IfrOp::Zero: return {{.Type = EFI_IFR_TYPE_NUM_SIZE_8, .Number = 0}};
    case IfrOp::One: return {{.Type = EFI_IFR_TYPE_NUM_SIZE_8, .Number = 1}};
    case IfrOp::Ones: return IfrValue::Uint64(UINT64_MAX);
    case IfrOp::Version: return {{.Type = EFI_IFR_TYPE_NUM_SIZE_16, .Number = UefiVersion}};
    case IfrOp::Undefined: return IfrValue();
    case IfrOp::StringRef1:
      return {{.Type = EFI_IFR_TYPE_STRING, .Number = ReadOpcode<EFI_IFR_STRING_REF1>(op).StringId}};
    default: return NumberConstant(op);
  }
}

Result<bool> PopBoolean(IfrValueStack& stack) {
  return TRY(stack.Pop(&IfrValue::IsBoolean, EFI_INVALID_PARAMETER)).Number != 0;
}

Result<EFI_QUESTION_ID> PopQuestionId(IfrValueStack& stack) {
  const uint64_t id = TRY(stack.Pop(&IfrValue::IsInteger, EFI_NOT_FOUND)).Number;
  if (id > UINT16_MAX) return EFI_NOT_FOUND;
  return id;
}

Result<IfrValue> Logic(const IfrOpcode* op, IfrValueStack& stack) {
  const bool right = TRY(PopBoolean(stack));
  if (Is(op, IfrOp::Not)) return IfrValue::Boolean(!right);
  const bool left = TRY(PopBoolean(stack));
  return IfrValue::Boolean(Is(op, IfrOp::And) ? left && right : left || right);
}

Result<IfrValue> Conditional(IfrValueStack& stack) {
  const IfrValue otherwise = TRY(stack.Pop());
  const IfrValue then = TRY(stack.Pop());
  return TRY(PopBoolean(stack)) ? then : otherwise;
}

Result<IfrValue> Duplicate(IfrValueStack& stack) {
  const IfrValue top = TRY(stack.Pop());
  TRY(stack.Push(top));
  return top;
}

class Evaluator {
 public:
  explicit Evaluator(const ControlRecord& control) : control_(control), texts_(control.HiiHandle) {}

  Result<ExpressionResult> Evaluate(const IfrOpcode* opener) {
    const Result<IfrValue> value = Run(opener);
    if (value.Status() == NoResult) return ExpressionResult();
    TRY(value.Status());
    return ExpressionResult{*value, value->IsString() ? texts_.TextOf(*value).ValueOr() : String()};
  }

 private:
  Result<IfrValue> Run(const IfrOpcode* opener) {
    IfrValueStack stack;
    for (const IfrOpcode* op = NextOpcode(opener);; op = NextOpcode(op)) {
      const Result<IfrValue> value = Apply(op, stack);
      if (value.Status() == NotAnOperator) break;
      TRY(value.Status());
      TRY(stack.Push(*value));
    }
    const IfrValue result = TRY(stack.Pop());
    if (!stack.empty()) return EFI_INVALID_PARAMETER;
    return result;
  }

  /// Pops the operands, and answers what is to be pushed.
  Result<IfrValue> Apply(const IfrOpcode* op, IfrValueStack& stack) {
    if (const auto constant = Constant(op)) return *constant;
    if (IsArithmetic(op)) return EvaluateArithmetic(op, stack);
    if (IsComparison(op)) return Comparison(op, stack);
    if (IsTextOperator(op)) return EvaluateTextOperator(op, stack, texts_);
    switch (op->OpCode) {
      case IfrOp::And:
      case IfrOp::Or:
      case IfrOp::Not: return Logic(op, stack);
      case IfrOp::BitwiseNot:
        return IfrValue::Uint64(~TRY(stack.Pop(&IfrValue::IsScalar, EFI_INVALID_PARAMETER)).Number);
      case IfrOp::Conditional: return Conditional(stack);
      case IfrOp::Dup: return Duplicate(stack);
      case IfrOp::EqIdVal: return EqualsValue(ReadOpcode<EFI_IFR_EQ_ID_VAL>(op));
      case IfrOp::EqIdId: return EqualsQuestion(ReadOpcode<EFI_IFR_EQ_ID_ID>(op));
      case IfrOp::EqIdValList: return EqualsOneOf(op);
      case IfrOp::QuestionRef1: return Question(ReadOpcode<EFI_IFR_QUESTION_REF1>(op).QuestionId, control_.PageId);
      case IfrOp::QuestionRef2: return Question(TRY(PopQuestionId(stack)), control_.PageId);
      case IfrOp::QuestionRef3: return FarQuestion(ReadOpcode<EFI_IFR_QUESTION_REF3>(op), TRY(PopQuestionId(stack)));
      case IfrOp::This: return This();
      case IfrOp::RuleRef: return Rule(ReadOpcode<EFI_IFR_RULE_REF>(op).RuleId);
      default: return NotAnOperator;
    }
  }

  Result<IfrValue> Comparison(const IfrOpcode* op, IfrValueStack& stack) {
    const IfrValue right = TRY(stack.Pop(&IfrValue::IsComparable, EFI_INVALID_PARAMETER));
    const IfrValue left = TRY(stack.Pop());
    return IfrValue::Boolean(ComparisonHolds(op, TRY(texts_.Compare(left, right))));
  }

  static Result<IfrValue> Question(EFI_QUESTION_ID id, size_t page) {
    return IfrValue::Uint64(TRY(GetQuestionValue(id, page)));
  }

  Result<IfrValue> EqualsValue(const EFI_IFR_EQ_ID_VAL& test) const {
    return IfrValue::Boolean(TRY(GetQuestionValue(test.QuestionId, control_.PageId)) == test.Value);
  }

  Result<IfrValue> EqualsQuestion(const EFI_IFR_EQ_ID_ID& test) const {
    const uint64_t first = TRY(GetQuestionValue(test.QuestionId1, control_.PageId));
    return IfrValue::Boolean(first == TRY(GetQuestionValue(test.QuestionId2, control_.PageId)));
  }

  Result<IfrValue> EqualsOneOf(const IfrOpcode* op) const {
    const auto test = ReadOpcode<EFI_IFR_EQ_ID_VAL_LIST>(op);
    const auto value = static_cast<uint16_t>(TRY(GetQuestionValue(test.QuestionId, control_.PageId)));
    ByteReader list(OpcodeTail<EFI_IFR_EQ_ID_VAL_LIST>(op));
    for (size_t i = 0; i < test.ListLength; ++i) {
      if (TRY(list.Read<uint16_t>()) == value) return IfrValue::Boolean(true);
    }
    return IfrValue::Boolean(false);
  }

  /// A question of the form set with that GUID, or else of the driver with that device path.
  Result<IfrValue> FarQuestion(const EFI_IFR_QUESTION_REF3& reference, EFI_QUESTION_ID id) const {
    if (reference.Guid != EFI_GUID{}) {
      if (const PageRecord* page = FindFirstPageOfFormSet(reference.Guid)) return Question(id, page->PageId);
    }
    if (reference.DevicePath == 0) return Question(id, control_.PageId);

    const String path = HiiGetString(control_.HiiHandle, reference.DevicePath);
    if (path.IsNull()) return NoResult;
    const PageRecord* found = nullptr;
    for (const PageRecord* page : CurrentLists().Pages()) {
      if (page->ParentPageId != 0 || !HasDevicePathText(*page, path)) continue;
      if (found != nullptr) return NoResult;
      found = page;
    }
    return Question(id, found != nullptr ? found->PageId : control_.PageId);
  }

  /// In a check, which is a record of its own, This is the question in front of it.
  Result<IfrValue> This() {
    if (!IsCheckRecord(control_)) return Question(control_.QuestionId, control_.PageId);
    const ControlRecord* question = FindCheckedQuestion(control_);
    if (question == nullptr) return EFI_NOT_FOUND;
    if (!Is(question->Opcode, IfrOp::String)) return IfrValue::Uint64(GetControlNumber(*question));

    const String text = TRY(Ucs2FromBytes(TRY(GetControlBytes(*question))));
    // A text that has not been entered yet fails no check.
    if (text.empty()) return EFI_NOT_STARTED;
    return texts_.Make(text);
  }

  Result<IfrValue> Rule(uint8_t id) {
    if (ruleDepth_ == MaximumRuleDepth || ++ruleCalls_ > MaximumRuleCalls) return EFI_ABORTED;
    const IfrOpcode* rule = FindRule(id, control_.PageId);
    if (rule == nullptr) return EFI_NOT_FOUND;
    const ScopedValue deeper(ruleDepth_, ruleDepth_ + 1);
    return Run(rule);
  }

  const ControlRecord& control_;
  ExpressionTexts texts_;
  size_t ruleDepth_ = 0;
  size_t ruleCalls_ = 0;
};

}  // namespace

Result<ExpressionResult> EvaluateExpression(const ControlRecord& control, const IfrOpcode* opener) {
  if (!IsCondition(opener) && !Is(opener, IfrOp::Rule) && !Is(opener, IfrOp::Value)) return ExpressionResult();
  return Evaluator(control).Evaluate(opener);
}

}  // namespace foyer
