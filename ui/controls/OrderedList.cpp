#include "ui/controls/OrderedList.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Question.h"
#include "core/lib/Scope.h"

namespace foyer {

EFI_STATUS UiOrderedList::ReadOrder() {
  TRY(ReadOptions());
  const QuestionField field = GetQuestionField(Record);
  const size_t width = GetOptionValueSize(Record);
  Buffer stored = TRY(Buffer::WithSize(field.Width));
  if (Failed(GetCachedField(field.Variable, field.Offset, stored))) return EFI_SUCCESS;

  // Options that the stored order does not name end up behind those that it does.
  auto* next = options_.begin();
  for (size_t at = 0; at < stored.size(); at += width) {
    const uint64_t value = NumberFromBytes(stored.Span().subspan(at, width));
    auto* named = std::find_if(next, options_.end(), [value](const auto& option) { return option.Value == value; });
    if (named != options_.end()) std::swap(*next++, *named);
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiOrderedList::Draw() {
  if (list_) return DrawList();
  if (!IsShown()) return EFI_UNSUPPORTED;
  TRY(ReadOrder());
  const ScopedValue showFirst(current_, 0);
  // On the graphical screen, as a one-of's row: cells of the text console are not seen while setup is shown.
  return DrawRow();
}

EFI_STATUS UiOrderedList::HandleAction(ActionRecord& action) {
  if (action.IsTimer()) return SyncWhenDue();
  if (IsReadOnly() || !Focused) return EFI_UNSUPPORTED;
  if (list_) return HandleOpenList(action);
  const UiActionCode code = action.CodeIn(Bounds);
  return code == ActionEnter || code == ActionMouseClick ? OpenList() : EFI_UNSUPPORTED;
}

EFI_STATUS UiOrderedList::HandleOpenList(ActionRecord& action) {
  if (action.KeyCode() == ActionPlus) return MoveSelectedEntry(Toward::Front);
  if (action.KeyCode() == ActionMinus) return MoveSelectedEntry(Toward::End);
  const EFI_STATUS status = list_->HandleAction(action);
  if (listState_ == ListState::Waiting) return status;
  current_ = SelectedOption();
  CloseList();
  return CommitOrder();
}

EFI_STATUS UiOrderedList::MoveSelectedEntry(Toward end) {
  const size_t row = list_->Selected();
  const size_t neighbour = end == Toward::Front ? row - 1 : row + 1;
  if (neighbour >= list_->ItemCount()) return EFI_SUCCESS;
  const size_t option = SelectedOption();
  list_->Select(neighbour);
  std::swap(options_[option], options_[SelectedOption()]);
  list_->SwapItems(row, neighbour);
  return EFI_SUCCESS;
}

EFI_STATUS UiOrderedList::CommitOrder() {
  const QuestionField field = GetQuestionField(Record);
  const bool holdsOptionNumbers =
      field.Variable == FixedVariable::BootOrder || field.Variable == FixedVariable::LegacyDevOrder;
  const size_t width = holdsOptionNumbers ? sizeof(uint16_t) : GetOptionValueSize(Record);

  Buffer order;
  for (const auto& option : options_) TRY(order.AppendAll(BytesOf(option.Value).first(width)));
  if (!holdsOptionNumbers) TRY(order.Resize(field.Width));
  CommitValue(order);
  return EFI_SUCCESS;
}

}  // namespace foyer
