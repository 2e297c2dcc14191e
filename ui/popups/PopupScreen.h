// The graphical screen for a popup that may be asked for at power-on, when there is none.
#pragma once

#include "graphics/PixelBuffer.h"

namespace foyer {

/// Unless a screen is running, starts one whose background is whatever the display shows. That screen stops with the
/// last of these objects, and leaves the display and the text console as it found them. Popups must go before it does.
class [[nodiscard]] PopupScreen {
 public:
  PopupScreen();
  PopupScreen(const PopupScreen&) = delete;
  PopupScreen& operator=(const PopupScreen&) = delete;
  ~PopupScreen();

  /// A failure when there is no screen after all.
  EFI_STATUS Status() const { return status_; }

 private:
  EFI_STATUS status_ = EFI_SUCCESS;
};

/// What the user sees in `area`, whether or not a screen is running.
Result<PixelBuffer> ReadShownPixels(Rect area);

}  // namespace foyer
