// Changing one position of a priority list, so that every entry still stands in it once.
#pragma once

#include "core/lib/FunctionRef.h"
#include "core/lib/Vector.h"

namespace foyer {

/// Puts `entry` at `position`. Two entries swap; an entry put at a disabled position becomes the last enabled one; and
/// `disabledMarker` closes the gap and goes to the end, in front of the entries for which `staysLast` holds.
/// EFI_INVALID_PARAMETER for a position outside the list.
EFI_STATUS MoveOrderEntry(std::span<uint16_t> order, size_t position, uint16_t entry, uint16_t disabledMarker,
                          FunctionRef<bool(uint16_t)> staysLast);

/// The whole cached list as it is with `option` at the byte offset `offset`.
Result<Buffer> ReorderBootOrder(uint16_t option, size_t offset);
Result<Buffer> ReorderDriverOrder(uint16_t option, size_t offset);

}  // namespace foyer
