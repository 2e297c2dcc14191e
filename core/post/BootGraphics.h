// The ACPI boot graphics table, from which an operating system takes the logo to go on showing it.
#pragma once

namespace foyer {

/// Publishes the tracked drawn area as it stands on the screen. An empty area is not published.
void PublishScreenAsBgrt();
/// Tells the operating system that the logo is no longer on the screen.
void InvalidateBgrt();
void RemoveBgrt();

}  // namespace foyer
