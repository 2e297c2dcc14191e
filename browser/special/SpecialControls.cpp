#include "browser/special/SpecialControls.h"

#include "browser/data/SetupData.h"
#include "browser/forms/Question.h"

namespace foyer {
namespace {

std::optional<uint32_t> FindQuestionVariable(const PageRecord& page, EFI_QUESTION_ID id) {
  for (const ControlRecord* control : page.Controls) {
    if (control->QuestionId == id && IsQuestion(control->Opcode)) return control->VariableIndex;
  }
  return {};
}

/// The variable of a question that the control's condition names: from its own page, or another of its form set.
uint32_t GetConditionVariableIndex(const ControlRecord& control, EFI_QUESTION_ID id) {
  const PageRecord* own = GetPageRecord(control.PageId);
  if (own == nullptr) return NoVariable;
  if (const auto variable = FindQuestionVariable(*own, id)) return *variable;
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (page == own || page->HiiHandle != own->HiiHandle) continue;
    if (const auto variable = FindQuestionVariable(*page, id)) return *variable;
  }
  return NoVariable;
}

const SpecialControlRecord* FindRecord(uint32_t variableIndex) {
  const VariableRecord* variable = GetVariableRecord(variableIndex);
  for (const SpecialControlRecord& record : gSetupData.SpecialControls) {
    if (variable != nullptr && record.Guid == variable->VendorGuid) return &record;
  }
  return nullptr;
}

/// What one of the conditions around the control makes of it.
std::optional<SpecialControl> ReadMark(const ControlRecord& control, const IfrOpcode* opener) {
  if (!Is(opener, IfrOp::SuppressIf) && !Is(opener, IfrOp::GrayOutIf)) return {};
  const IfrOpcode* test = NextOpcode(opener);
  if (Is(test, IfrOp::Not)) test = NextOpcode(test);
  if (!Is(test, IfrOp::EqIdVal) && !Is(test, IfrOp::EqIdValList)) return {};

  const size_t codeAt = Is(test, IfrOp::EqIdVal) ? offsetof(EFI_IFR_EQ_ID_VAL, Value) : sizeof(EFI_IFR_EQ_ID_VAL_LIST);
  if (test->Length < codeAt + sizeof(uint16_t)) return {};
  const uint32_t variable = GetConditionVariableIndex(control, ReadOpcode<EFI_IFR_EQ_ID_VAL>(test).QuestionId);
  const SpecialControlRecord* record = FindRecord(variable);
  if (record == nullptr) return {};

  const ByteSpan code = OpcodeBytes(test).subspan(codeAt, sizeof(uint16_t));
  const auto codeOffset = static_cast<size_t>(code.data() - OpcodeBytes(control.Condition).data());
  return SpecialControl{static_cast<uint16_t>(NumberFromBytes(code)), record, variable, codeOffset};
}

}  // namespace

std::optional<SpecialControl> FindSpecialControl(const ControlRecord& control) {
  if (control.Condition == nullptr || control.Opcode == nullptr) return {};
  std::optional<SpecialControl> outermost;
  size_t depth = 0;
  size_t markDepth = 0;
  for (const IfrOpcode* op = control.Condition; op < control.Opcode; op = NextOpcode(op)) {
    if (!outermost) {
      outermost = ReadMark(control, op);
      markDepth = depth;
    }
    depth += op->Scope;
    // A condition that closes before the control belongs to a neighbour.
    if (Is(op, IfrOp::End) && --depth <= markDepth) outermost.reset();
  }
  return outermost;
}

}  // namespace foyer
