// The row of a goto: a menu item with an icon, which leads to another page or stands for an action.
#pragma once

#include "ui/controls/SetupControl.h"

namespace foyer {

class UiSubmenu : public UiSetupControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  void SetDimensions(Extent size) override;

 private:
  void Follow();
};

}  // namespace foyer
