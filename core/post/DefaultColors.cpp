#include "core/post/DefaultColors.h"

namespace foyer {

constinit ColorScheme gDefaultColors = {
    .Background = 0x70,
    .Foreground = 0x08,
    .SecondaryBackground = 0x70,
    .SecondaryForeground = 0x01,
    .SelectedBackground = 0x70,
    .SelectedForeground = 0x0F,
    .UnselectedBackground = 0x70,
    .UnselectedForeground = 0x01,
    .LabelBackground = 0x70,
    .LabelForeground = 0x0F,
    .UnselectedLabelForeground = 0x01,
    .EditBackground = 0x10,
    .EditForeground = 0x0F,
    .PopupForeground = 0x0F,
    .PopupBackground = 0x10,
};

void GetDefaultColors(ColorScheme& colors) { colors = gDefaultColors; }

}  // namespace foyer
