// The graphical screen for a popup that may be asked for at power-on, when there is none.
#pragma once

namespace foyer {

/// Starts the screen and the mouse unless they are running. When the last one goes, a screen that was started this way
/// stops, and the display gets back what it showed.
class [[nodiscard]] PopupScreen {
 public:
  PopupScreen();
  PopupScreen(const PopupScreen&) = delete;
  PopupScreen& operator=(const PopupScreen&) = delete;
  ~PopupScreen();
};

}  // namespace foyer
