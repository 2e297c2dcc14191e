// The USB drives that stand in for the power-on password.
#pragma once

namespace foyer {

/// True when a connected USB device has the vendor, product and serial number of a registered key.
bool IsUsbKeyPresent();

}  // namespace foyer
