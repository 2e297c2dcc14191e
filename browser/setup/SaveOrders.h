// Storing the three order lists. In the value cache their disabled entries are markers, which storage must not see.
#pragma once

#include "core/boot/BootOptions.h"

namespace foyer {

// A failed write does not stop the others; its status is the answer.

/// Writes `BootOrder` or `DriverOrder`, and makes exactly the options that it lists active. The disabled ones stay in
/// the stored order.
EFI_STATUS SaveOptionOrder(OptionKind kind);

/// Writes `LegacyDevOrder` with its groups in the order of the stored `BootOrder`, and `DisabledDevs`.
EFI_STATUS SaveLegacyDevOrder();

}  // namespace foyer
