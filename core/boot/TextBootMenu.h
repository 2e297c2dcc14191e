// The boot menu on the text console, for a build whose hook table names no other.
#pragma once

namespace foyer {

/// Sets `gBootMenuSelection`. Esc chooses the first entry.
void ShowTextBootMenu();

}  // namespace foyer
