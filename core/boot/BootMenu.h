// The boot menu's entries, and the flow that shows them until something boots or the user leaves.
#pragma once

#include <optional>

#include "core/boot/BootOptions.h"

namespace foyer {

/// Whether a legacy option is one entry, or one for each of its devices.
enum class LegacyGroups : bool { Whole, Expanded };
/// Whether entries are counted along `gBootOptions`, or along the `BootOrder` that is being edited.
enum class EntryOrder : bool { Loaded, BootOrder };

/// What an entry's index stands for. `Device` is a position in the option's `LegacyDevices`.
struct BootEntry {
  BootOption* Option;
  std::optional<size_t> Device;
};

/// Hidden options are counted too.
std::optional<BootEntry> FindBootEntry(size_t index, LegacyGroups groups, EntryOrder order = EntryOrder::Loaded);
/// With legacy groups expanded.
size_t CountBootNowEntries();
/// Nothing for a hidden option. The text belongs to the option.
std::optional<std::u16string_view> GetBootNowEntryName(size_t index, LegacyGroups groups,
                                                       EntryOrder order = EntryOrder::Loaded);
/// `index` counts legacy groups whole.
bool IsBootEntryDisabled(size_t index, EntryOrder order = EntryOrder::Loaded);

/// One row of the boot menu.
struct BootNowEntry {
  String Name;
  /// Counts hidden options, which have no row, and every device of a legacy group.
  uint16_t Index = 0;
};

inline constexpr uint16_t NoBootMenuSelection = 0xFFFF;

/// The rows to show. A menu answers by setting `gBootMenuSelection` to the `Index` of one of them.
extern Vector<BootNowEntry> gBootNowEntries;
extern uint16_t gBootMenuSelection;

EFI_STATUS RunBootMenuFlow();

/// Boots the selected entry, unless the menu asked for setup.
void BootMenuChoiceDefault();

}  // namespace foyer
