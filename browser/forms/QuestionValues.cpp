#include "browser/forms/QuestionValues.h"

#include <bit>

#include "browser/data/Caches.h"
#include "browser/forms/PageLookup.h"

namespace foyer {
namespace {

struct IndexSlot {
  const PageRecord* Page;
  const ControlRecord* Question;  ///< Null in a free slot.
};

/// A hash table by form set and question id, at most half full. Probing is linear, so questions that share both are met
/// in the order of the page list.
constinit Vector<IndexSlot> gQuestionIndex;

size_t FirstSlot(EFI_HII_HANDLE handle, EFI_QUESTION_ID id) {
  constexpr uint64_t GoldenRatio = 0x9E3779B97F4A7C15;
  return ((reinterpret_cast<uintptr_t>(handle) << 16 | id) * GoldenRatio >> 32) & (gQuestionIndex.size() - 1);
}

size_t NextSlot(size_t slot) { return (slot + 1) & (gQuestionIndex.size() - 1); }

void AddToIndex(const PageRecord& page, const ControlRecord& question) {
  size_t slot = FirstSlot(page.HiiHandle, question.QuestionId);
  for (; gQuestionIndex[slot].Question != nullptr; slot = NextSlot(slot)) {
    const IndexSlot& taken = gQuestionIndex[slot];
    if (taken.Page == &page && taken.Question->QuestionId == question.QuestionId) return;
  }
  gQuestionIndex[slot] = {&page, &question};
}

const ControlRecord* FindQuestion(EFI_QUESTION_ID id, size_t page) {
  const PageRecord* home = GetPageRecord(page);
  if (!IsLive(home) || gQuestionIndex.empty()) return nullptr;
  const ControlRecord* elsewhere = nullptr;
  for (size_t slot = FirstSlot(home->HiiHandle, id); gQuestionIndex[slot].Question != nullptr; slot = NextSlot(slot)) {
    const auto [onPage, question] = gQuestionIndex[slot];
    if (onPage->HiiHandle != home->HiiHandle || question->QuestionId != id) continue;
    if (onPage == home) return question;
    if (elsewhere == nullptr) elsewhere = question;
  }
  return elsewhere;
}

size_t NumberWidth(const ControlRecord& control) {
  return std::min<size_t>(GetQuestionWidth(control.Opcode), sizeof(uint64_t));
}

}  // namespace

EFI_STATUS IndexQuestions() {
  size_t controls = 0;
  for (const PageRecord* page : CurrentLists().Pages()) controls += page->Controls.size();
  FreeQuestionIndex();
  gQuestionIndex = TRY(Vector<IndexSlot>::WithSize(std::bit_ceil(2 * controls + 1)));

  for (const PageRecord* page : CurrentLists().Pages()) {
    if (!IsLive(page)) continue;
    for (const ControlRecord* control : page->Controls) {
      if (IsQuestion(control->Opcode)) AddToIndex(*page, *control);
    }
  }
  return EFI_SUCCESS;
}

void FreeQuestionIndex() { gQuestionIndex.Reset(); }

const IfrOpcode* FindRule(uint8_t id, size_t page) {
  const PageRecord* home = GetPageRecord(page);
  if (!IsLive(home)) return nullptr;
  for (const ControlRecord* control : home->Controls) {
    if (Is(control->Opcode, IfrOp::Rule) && control->QuestionId == id) return control->Opcode;
  }
  return nullptr;
}

const ControlRecord* FindCheckedQuestion(const ControlRecord& check) {
  const PageRecord* page = GetPageRecord(check.PageId);
  if (!IsLive(page)) return nullptr;
  const ControlRecord* question = nullptr;
  for (const ControlRecord* control : page->Controls) {
    if (!IsCheckRecord(*control)) {
      question = control;
    } else if (control->Condition == check.Condition) {
      return question;
    }
  }
  return nullptr;
}

Result<Buffer> GetControlBytes(const ControlRecord& control) {
  const QuestionField field = GetQuestionField(control);
  Buffer bytes = TRY(Buffer::WithSize(field.Width));
  TRY(GetCachedField(field.Variable, field.Offset, bytes));
  return bytes;
}

uint64_t GetControlNumber(const ControlRecord& control) {
  return GetCachedNumber(control.VariableIndex, GetQuestionVarOffset(control), NumberWidth(control));
}

Result<uint64_t> GetQuestionValue(EFI_QUESTION_ID id, size_t page) {
  if (!IsLive(GetPageRecord(page))) return EFI_NOT_FOUND;
  const ControlRecord* question = FindQuestion(id, page);
  return question != nullptr ? GetControlNumber(*question) : 0;
}

EFI_STATUS SetQuestionValue(EFI_QUESTION_ID id, size_t page, uint64_t value) {
  if (!IsLive(GetPageRecord(page))) return EFI_NOT_FOUND;
  const ControlRecord* question = FindQuestion(id, page);
  if (question == nullptr) return EFI_SUCCESS;
  return SetCachedNumber(question->VariableIndex, GetQuestionVarOffset(*question), NumberWidth(*question), value);
}

}  // namespace foyer
