#include "browser/forms/PageValues.h"

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/ConfigRouting.h"
#include "browser/forms/PageLookup.h"

namespace foyer {
namespace {

bool LiesInside(const QuestionField& field, size_t size) { return size_t{field.Offset} + field.Width <= size; }

Result<Buffer> ReadStoredField(const QuestionField& field) {
  const VariableRecord* variable = GetVariableRecord(field.Variable);
  if (variable == nullptr || field.Width == 0 || Has(variable->Flags, VariableFlags::CacheOnly)) return EFI_NOT_FOUND;
  if (!IsDirectNvramVariable(field.Variable, *variable)) {
    if (!LiesInside(field, variable->Size)) return EFI_NOT_FOUND;
    return ReadVariableThroughHii(*variable, field.Offset, field.Width);
  }
  const Buffer whole = ReadVariableByIndex(field.Variable);
  if (!LiesInside(field, whole.size())) return EFI_NOT_FOUND;
  return Buffer::Copy(whole.Span().subspan(field.Offset, field.Width));
}

bool HoldsValue(ControlType type) {
  switch (type) {
    case ControlType::OneOf:
    case ControlType::Checkbox:
    case ControlType::Numeric:
    case ControlType::Password:
    case ControlType::OrderedList:
    case ControlType::String:
    case ControlType::Date:
    case ControlType::Time: return true;
    default: return false;
  }
}

bool IsKeptByClock(const IfrOpcode* op) {
  return (Is(op, IfrOp::Date) || Is(op, IfrOp::Time)) &&
         (ReadOpcode<EFI_IFR_DATE>(op).Flags & EFI_QF_STORAGE) != EFI_QF_STORAGE_NORMAL;
}

/// The fields of a page and of all the pages that can be reached from it.
Result<Vector<QuestionField>> CollectFields(size_t firstPage) {
  if (GetPageRecord(firstPage) == nullptr) return EFI_INVALID_PARAMETER;
  if (!IsLive(GetPageRecord(firstPage))) return EFI_NOT_FOUND;

  Vector<bool> visited = TRY(Vector<bool>::WithSize(PageCount()));
  Vector<const PageRecord*> pages;
  const auto visit = [&](size_t page) {
    if (!IsLive(GetPageRecord(page)) || std::exchange(visited[page], true)) return EFI_SUCCESS;
    return pages.Append(GetPageRecord(page));
  };
  TRY(visit(firstPage));

  Vector<QuestionField> fields;
  while (!pages.empty()) {
    const PageRecord* page = pages.back();
    pages.Truncate(pages.size() - 1);
    for (const ControlRecord* control : page->Controls) {
      if (control->Opcode == nullptr) continue;
      if (control->Type == ControlType::Goto || control->Type == ControlType::StoredGoto)
        TRY(visit(control->DestPageId));
      if (const QuestionField field = GetQuestionField(*control); field.Width > 0) TRY(fields.Append(field));
    }
  }
  return fields;
}

/// The fields that lie in one variable, and what storage holds of it.
struct VariableFields {
  uint32_t Index;
  Buffer Stored;
  Vector<QuestionField> Fields;
};

EFI_STATUS ForEachVariable(size_t page, EFI_STATUS (*action)(VariableFields&)) {
  const Vector<QuestionField> fields = TRY(CollectFields(page));
  EFI_STATUS result = EFI_SUCCESS;
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    VariableFields variable{index};
    bool read = false;
    for (const QuestionField& field : fields) {
      if (field.Variable != index) continue;
      if (!std::exchange(read, true)) variable.Stored = ReadVariableByIndex(index);
      if (LiesInside(field, variable.Stored.size())) TRY(variable.Fields.Append(field));
    }
    if (variable.Fields.empty()) continue;
    if (const EFI_STATUS status = action(variable); Failed(status)) result = status;
  }
  return result;
}

EFI_STATUS SaveFields(VariableFields& variable) {
  const uint32_t index = variable.Index;
  // The language is stored as it is chosen, and the cache holds the order lists in a form that only a full save undoes.
  if (index == FixedVariable::Language || index == FixedVariable::BootOrder || index == FixedVariable::DriverOrder ||
      index == FixedVariable::LegacyDevOrder) {
    return EFI_SUCCESS;
  }
  for (const QuestionField& field : variable.Fields) {
    TRY(gValueCache.ReadField(index, field.Offset, variable.Stored.Span().subspan(field.Offset, field.Width)));
  }

  // Writing reloads the cache entry. What it then lacks are the edits made on other pages, and those go back in.
  const Buffer edited = TRY(Buffer::Copy(gValueCache.Entry(index)));
  TRY(WriteVariableByIndex(index, variable.Stored));
  for (size_t at = 0; at < edited.size(); ++at) {
    if (at < variable.Stored.size() && edited[at] == variable.Stored[at]) continue;
    TRY(gValueCache.WriteField(index, at, BytesOf(edited[at])));
  }
  return EFI_SUCCESS;
}

EFI_STATUS ReloadFields(VariableFields& variable) {
  for (const QuestionField& field : variable.Fields) {
    TRY(gValueCache.WriteField(variable.Index, field.Offset,
                               variable.Stored.Span().subspan(field.Offset, field.Width)));
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS SyncControlValue(const ControlRecord& control) {
  const QuestionField field = GetQuestionField(control);
  const Result<Buffer> stored = ReadStoredField(field);
  if (!stored) return EFI_SUCCESS;
  if (!HoldsValue(control.Type)) return EFI_UNSUPPORTED;
  if (IsKeptByClock(control.Opcode)) return EFI_SUCCESS;

  Buffer cached = TRY(Buffer::WithSize(field.Width));
  TRY(GetCachedField(field.Variable, field.Offset, cached));
  if (!SameBytes(cached, *stored)) return gValueCache.WriteField(field.Variable, field.Offset, *stored);
  if (Has(control.Flags, ControlFlags::Interactive)) InvokeControlCallback(control, EFI_BROWSER_ACTION_RETRIEVE);
  return EFI_SUCCESS;
}

EFI_STATUS SavePageValues(size_t page) { return ForEachVariable(page, SaveFields); }

EFI_STATUS ReloadPageValues(size_t page) { return ForEachVariable(page, ReloadFields); }

}  // namespace foyer
