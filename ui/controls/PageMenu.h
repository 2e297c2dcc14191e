// The control behind a page's header: it knows the tabs, and moves between them.
#pragma once

#include "ui/UiControl.h"

namespace foyer {

class UiPageMenu : public UiControl {
 public:
  /// The header's tabs are pictures; the board is still asked for the colours, as for every row.
  UiPageMenu() { TakeBoardColors(); }

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
};

}  // namespace foyer
