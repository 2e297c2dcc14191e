// The chipset's ACPI power-management timer, which serves for short delays.
#pragma once

#include <cstdint>

namespace foyer {

/// Switches the ACPI I/O registers on, unless the platform already has.
void EnableAcpiIoSpace();

/// Spins for `ticks` of the 3.579545 MHz timer.
void AcpiPmTimerStall(uint32_t ticks);

}  // namespace foyer
