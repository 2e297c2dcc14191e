// The row of a goto: a menu item with an icon, which leads to another page or stands for an action.
#pragma once

#include "ui/controls/SetupControl.h"

namespace foyer {

class UiSubmenu : public UiSetupControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  void SetDimensions(Extent size) override;
  bool ActsOnFirstClick() const override { return true; }
  Point PointerRest() const override { return Bounds.Center(); }

 private:
  Rect ItemArea() const;
  EFI_GUID Icon() const;
  void ShowDestination() const;
  void Follow();
};

}  // namespace foyer
