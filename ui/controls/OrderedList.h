// The row of an ordered-list question: it shows the first entry, and opens a list in which + and - move entries.
#pragma once

#include "ui/controls/OneOf.h"

namespace foyer {

/// The new order is committed when the list closes, by Esc too.
class UiOrderedList : public UiOneOf {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  /// Its list opens on a second click, once the row has the focus.
  bool ActsOnFirstClick() const override { return false; }

 private:
  enum class Toward : bool { Front, End };

  EFI_STATUS ReadOrder();
  EFI_STATUS HandleOpenList(ActionRecord& action);
  EFI_STATUS MoveSelectedEntry(Toward end);
  EFI_STATUS CommitOrder();
};

}  // namespace foyer
