// A bar that shows how far a long operation has come, with the percentage written on it.
#pragma once

#include "graphics/screen/Layer.h"
#include "ui/UiControl.h"

namespace foyer {

/// It is painted anew only when its progress has changed, but must be drawn for every update that is to show it.
class UiProgressBar : public UiControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS SetFocus(bool /*focus*/) override { return EFI_UNSUPPORTED; }

  /// A value above the maximum counts as the maximum. With a maximum of 0 the bar is empty.
  void SetProgress(uint32_t maximum, uint32_t value);

 private:
  /// The part of `whole` that is done.
  int Share(int whole) const;
  EFI_STATUS Paint();

  GraphicsLayer layer_{AfterFlush::Hide};
  uint32_t maximum_ = 0;
  uint32_t value_ = 0;
  bool drawn_ = false;
};

}  // namespace foyer
