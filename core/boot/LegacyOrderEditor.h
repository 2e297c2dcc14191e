// Setup's view of a legacy group: its label, and reordering its devices in the value cache.
#pragma once

#include "core/boot/BootOptions.h"

namespace foyer {

/// The name of the group's first device; the option's description when it has none.
std::u16string_view GetLegacyGroupLabel(const BootOption& option);

/// The option whose group the priorities page edits. It is kept by number, so it outlasts loading the options again.
void ChooseBbsOption(const BootOption& option);
BootOption* ChosenBbsOption();

enum class StepDirection : uint8_t { Next, Previous };

// `offset` is that of one of the chosen group's entries in `LegacyDevOrder`.

/// The device that the entry's question steps to.
Result<uint16_t> GetAdjacentLegacyDevice(size_t offset, StepDirection direction);

/// The whole of `LegacyDevOrder` after giving the entry to `device`, which may be the disabled marker.
Result<Buffer> UpdateLegacyDevOrderGroup(size_t offset, uint16_t device);

}  // namespace foyer
