// The control behind a page's header: it knows the tabs, and moves between them.
#pragma once

#include "ui/UiControl.h"

namespace foyer {

class UiPageMenu : public UiControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
};

}  // namespace foyer
