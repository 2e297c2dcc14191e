// The first lines of the power-on screen.
#pragma once

namespace foyer {

/// Writes the lines of the board's sign-on record, or without one the version.
void ShowSignOn();

}  // namespace foyer
