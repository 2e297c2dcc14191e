// Finding questions by their id, and their values in the value cache.
#pragma once

#include "browser/forms/Question.h"

namespace foyer {

/// Must follow every change to the pages of the current lists.
EFI_STATUS IndexQuestions();
void FreeQuestionIndex();

/// The Rule opcode with this id on the page, or null.
const IfrOpcode* FindRule(uint8_t id, size_t page);

/// The records of InconsistentIf and NoSubmitIf. Each stands behind the question that it checks.
inline bool IsCheckRecord(const ControlRecord& control) {
  return control.Type == ControlType::Inconsistent || control.Type == ControlType::NoSubmit;
}
const ControlRecord* FindCheckedQuestion(const ControlRecord& check);

/// The whole field.
Result<Buffer> GetControlBytes(const ControlRecord& control);
/// Its first eight bytes; 0 when it cannot be read.
uint64_t GetControlNumber(const ControlRecord& control);

/// The first question with this id on the page, or else on any page of the same form set. One that does not exist reads
/// as 0. EFI_NOT_FOUND for a page without a form set.
Result<uint64_t> GetQuestionValue(EFI_QUESTION_ID id, size_t page);
EFI_STATUS SetQuestionValue(EFI_QUESTION_ID id, size_t page, uint64_t value);

}  // namespace foyer
