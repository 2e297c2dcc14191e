// The colour scheme that controls start from, as text attributes: foreground in bits 0-3, background in bits 4-6.
#pragma once

#include <cstdint>

namespace foyer {

struct ColorScheme {
  uint8_t Background;
  uint8_t Foreground;
  uint8_t SecondaryBackground;
  uint8_t SecondaryForeground;
  uint8_t SelectedBackground;
  uint8_t SelectedForeground;
  uint8_t UnselectedBackground;
  uint8_t UnselectedForeground;
  uint8_t LabelBackground;
  uint8_t LabelForeground;
  uint8_t UnselectedLabelForeground;
  uint8_t EditBackground;
  uint8_t EditForeground;
  uint8_t PopupForeground;
  uint8_t PopupBackground;
};

/// What `GetDefaultColors` hands out. The graphical rows draw in the theme's colours, whatever the attributes say.
extern ColorScheme gDefaultColors;

/// The first member of the colours hook.
void GetDefaultColors(ColorScheme& colors);

}  // namespace foyer
