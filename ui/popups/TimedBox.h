// The information boxes that `ShowTimedInfoBox` leaves standing while everything else goes on.
#pragma once

namespace foyer {

/// For the page, after it has drawn itself over the box whose time is running.
void DrawTimedInfoBox();

}  // namespace foyer
