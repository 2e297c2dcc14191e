#include "browser/forms/Question.h"

#include "browser/data/SetupLists.h"
#include "browser/forms/Conditions.h"
#include "core/lib/HiiString.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

enum class RangePart : uint8_t { Minimum, Maximum, Step };

uint64_t ReadRange(const IfrOpcode* numeric, RangePart part) {
  const size_t width = GetQuestionWidth(numeric);
  return NumberFromBytes(OpcodeTail<EFI_IFR_NUMERIC>(numeric).subspan(std::to_underlying(part) * width, width));
}

uint16_t OptionWidth(const IfrOpcode* option) {
  const EFI_IFR_TYPE type = ReadOpcode<EFI_IFR_ONE_OF_OPTION>(option).Type;
  return type <= EFI_IFR_TYPE_NUM_SIZE_64 ? IfrTypeWidth(type) : 1;
}

QuestionOption ReadOption(const IfrOpcode* option) {
  uint64_t value = 0;
  CopyBytes(MutableBytesOf(value).first(OptionWidth(option)), OpcodeTail<EFI_IFR_ONE_OF_OPTION>(option));
  return {ReadOpcode<EFI_IFR_ONE_OF_OPTION>(option).Option, value};
}

bool IsOptionSuppressed(const ControlRecord& control, const IfrOpcode* condition, const IfrOpcode* option) {
  ControlRecord record{.HiiHandle = control.HiiHandle, .QuestionId = control.QuestionId, .PageId = control.PageId};
  record.Opcode = option;
  record.Condition = condition;
  return CheckControlCondition(record) == ConditionResult::Suppressed;
}

/// Hands `take` each option that no suppress-if hides now, in order, for as long as it answers true.
template <typename Take>
void VisitOfferedOptions(const ControlRecord& control, Take take) {
  const IfrOpcode* suppressIf = nullptr;
  const IfrOpcode* suppressEnd = nullptr;
  for (const IfrOpcode* op : ScopeWalk(control.Opcode)) {
    if (op == suppressEnd) suppressIf = nullptr;
    if (Is(op, IfrOp::SuppressIf) && suppressIf == nullptr) {
      suppressIf = op;
      suppressEnd = SkipScope(op);
    }
    if (!Is(op, IfrOp::OneOfOption)) continue;
    if (suppressIf != nullptr && IsOptionSuppressed(control, suppressIf, op)) continue;
    if (!take(op)) return;
  }
}

Result<Vector<QuestionOption>> ParseOptions(const ControlRecord& control) {
  Vector<QuestionOption> options;
  EFI_STATUS status = EFI_SUCCESS;
  VisitOfferedOptions(control, [&](const IfrOpcode* option) {
    status = options.Append(ReadOption(option));
    return Succeeded(status);
  });
  TRY(status);
  return options;
}

/// Before a question's conditions can be evaluated, its first option stands for all of them.
uint16_t FirstOptionWidth(const IfrOpcode* op) {
  const IfrOpcode* option = FindInScope(op, IfrOp::OneOfOption);
  return option != nullptr ? OptionWidth(option) : 1;
}

uint16_t ComparedValue(const IfrOpcode* test) { return ReadOpcode<EFI_IFR_EQ_ID_VAL>(test).Value; }

ByteSpan BytesBetween(const IfrOpcode* first, const IfrOpcode* end) {
  return {reinterpret_cast<const uint8_t*>(first), reinterpret_cast<const uint8_t*>(end)};
}

size_t ScopesOpenAt(const IfrOpcode* first, const IfrOpcode* at) {
  size_t open = 0;
  for (const IfrOpcode* op = first; op != at; op = NextOpcode(op)) {
    open += op->Scope;
    open -= Is(op, IfrOp::End) && open > 0;
  }
  return open;
}

}  // namespace

EFI_STRING_ID GetQuestionPrompt(const IfrOpcode* op) {
  return IsQuestion(op) || Is(op, IfrOp::ResetButton) ? ReadOpcode<EFI_IFR_STATEMENT>(op).Prompt : 0;
}

EFI_STRING_ID GetQuestionHelp(const IfrOpcode* op) {
  const bool hasHelp =
      (IsQuestion(op) && !Is(op, IfrOp::Checkbox)) || Is(op, IfrOp::ResetButton) || Is(op, IfrOp::Text);
  return hasHelp ? ReadOpcode<EFI_IFR_STATEMENT>(op).Help : 0;
}

EFI_STRING_ID GetFormTitle(const IfrOpcode* op) {
  if (Is(op, IfrOp::Form)) return ReadOpcode<EFI_IFR_FORM>(op).FormTitle;
  if (Is(op, IfrOp::Subtitle)) return ReadOpcode<EFI_IFR_SUBTITLE>(op).Prompt;
  if (Is(op, IfrOp::FormSet)) return ReadOpcode<EFI_IFR_FORM_SET>(op).FormSetTitle;
  return 0;
}

uint64_t GetQuestionMinimum(const IfrOpcode* op) {
  if (Is(op, IfrOp::Numeric)) return ReadRange(op, RangePart::Minimum);
  if (Is(op, IfrOp::Password)) return ReadOpcode<EFI_IFR_PASSWORD>(op).MinSize;
  if (Is(op, IfrOp::String)) return ReadOpcode<EFI_IFR_STRING>(op).MinSize;
  return 0;
}

uint64_t GetQuestionMaximum(const IfrOpcode* op) {
  if (Is(op, IfrOp::Numeric)) return ReadRange(op, RangePart::Maximum);
  if (Is(op, IfrOp::Password)) return ReadOpcode<EFI_IFR_PASSWORD>(op).MaxSize;
  if (Is(op, IfrOp::String)) return ReadOpcode<EFI_IFR_STRING>(op).MaxSize;
  return 0;
}

uint64_t GetQuestionStep(const IfrOpcode* op) { return Is(op, IfrOp::Numeric) ? ReadRange(op, RangePart::Step) : 0; }

uint16_t GetQuestionWidth(const IfrOpcode* op) {
  if (op == nullptr) return 0;
  switch (op->OpCode) {
    case IfrOp::OneOf:
    case IfrOp::Numeric: return 1 << (ReadOpcode<EFI_IFR_NUMERIC>(op).Flags & EFI_IFR_NUMERIC_SIZE);
    case IfrOp::Checkbox: return sizeof(BOOLEAN);
    case IfrOp::Password:
    case IfrOp::String: return std::min<uint64_t>(GetQuestionMaximum(op), UINT16_MAX / sizeof(CHAR16)) * sizeof(CHAR16);
    case IfrOp::Date: return sizeof(EFI_HII_DATE);
    case IfrOp::Time: return sizeof(EFI_HII_TIME);
    default: return 0;
  }
}

uint16_t GetStorageWidth(const IfrOpcode* op) {
  if (!Is(op, IfrOp::OrderedList)) return GetQuestionWidth(op);
  return ReadOpcode<EFI_IFR_ORDERED_LIST>(op).MaxContainers * FirstOptionWidth(op);
}

uint16_t GetStorageWidth(const ControlRecord& control) {
  if (!Is(control.Opcode, IfrOp::OrderedList)) return GetQuestionWidth(control.Opcode);
  return ReadOpcode<EFI_IFR_ORDERED_LIST>(control.Opcode).MaxContainers * GetOptionValueSize(control);
}

uint16_t GetOptionValueSize(const ControlRecord& control) {
  if (control.Opcode == nullptr) return 0;
  // A question whose options are all hidden keeps the width of its first one.
  uint16_t width = FirstOptionWidth(control.Opcode);
  VisitOfferedOptions(control, [&width](const IfrOpcode* option) {
    width = OptionWidth(option);
    return false;
  });
  return width;
}

uint16_t GetQuestionVarOffset(const ControlRecord& control) {
  if (!IsQuestion(control.Opcode)) return 0;
  const VariableRecord* variable = GetVariableRecord(control.VariableIndex);
  if (variable != nullptr && Has(variable->Flags, VariableFlags::NameValue)) return 0;
  return ReadOpcode<EFI_IFR_QUESTION>(control.Opcode).Question.VarStoreInfo;
}

QuestionField GetQuestionField(const ControlRecord& control) {
  return {control.VariableIndex, GetQuestionVarOffset(control), GetStorageWidth(control)};
}

std::optional<uint16_t> GetSuppressIfValue(const ControlRecord& control) {
  if (!Is(control.Condition, IfrOp::SuppressIf)) return {};
  std::optional<uint16_t> value;
  bool searching = true;
  for (const IfrOpcode* op : ScopeWalk(control.Condition)) {
    if (op == control.Opcode) break;
    if (Is(op, IfrOp::SuppressIf)) {
      value.reset();
      searching = true;
    } else if (searching && (Is(op, IfrOp::EqIdVal) || Is(op, IfrOp::End))) {
      if (Is(op, IfrOp::EqIdVal)) value = ComparedValue(op);
      searching = false;
    }
  }
  return value;
}

Result<OptionList> GetOptionList(const ControlRecord& control) {
  if (Is(control.Opcode, IfrOp::Checkbox)) {
    static constexpr QuestionOption Switch[] = {{TokenOf(Str::Disabled), 0}, {TokenOf(Str::Enabled), 1}};
    return OptionList{gHiiHandle, TRY(Vector<QuestionOption>::Copy(Switch))};
  }
  if (control.Opcode == nullptr) return OptionList{control.HiiHandle};
  return OptionList{control.HiiHandle, TRY(ParseOptions(control))};
}

bool IsEncodedPassword(const ControlRecord& control) {
  return control.VariableIndex == FixedVariable::BrowserSettings ||
         control.VariableIndex == FixedVariable::HddSecurityState;
}

Result<Buffer> CloneControlOpcodes(ControlRecord& control, std::optional<ByteSpan> newScope) {
  const IfrOpcode* question = control.Opcode;
  if (question == nullptr) return EFI_INVALID_PARAMETER;
  const IfrOpcode* first = control.Condition != nullptr ? control.Condition : question;

  Buffer copy = TRY(Buffer::Copy(BytesBetween(first, newScope ? NextOpcode(question) : SkipScope(question))));
  if (newScope) TRY(copy.AppendAll(*newScope));
  // Every scope is closed, so that the copy can be walked like a package.
  constexpr IfrOpcode End{.OpCode = IfrOp::End, .Length = sizeof(IfrOpcode)};
  for (size_t open = ScopesOpenAt(first, question) + newScope.has_value(); open > 0; --open) {
    TRY(copy.AppendAll(BytesOf(End)));
  }

  auto* copiedQuestion = reinterpret_cast<IfrOpcode*>(copy.data() + BytesBetween(first, question).size());
  if (newScope) copiedQuestion->Scope = 1;
  control.Opcode = copiedQuestion;
  if (control.Condition != nullptr) control.Condition = reinterpret_cast<const IfrOpcode*>(copy.data());
  return copy;
}

}  // namespace foyer
