#include "core/boot/LegacyOrderEditor.h"

#include <optional>

#include "browser/data/Caches.h"
#include "browser/special/OrderLists.h"
#include "core/boot/LegacyGroups.h"
#include "core/lib/HiiString.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constinit std::optional<uint16_t> gChosenBbsOption;

/// Callers borrow this text, so it is replaced only when the language has changed.
constinit String gDisabledGroupLabel;

std::u16string_view DisabledGroupLabel() {
  String current = HiiGetString(Str::DisabledInBbsOrder);
  if (gDisabledGroupLabel != current.View()) gDisabledGroupLabel = std::move(current);
  return gDisabledGroupLabel;
}

/// One entry of the chosen group.
struct GroupPosition {
  std::span<uint16_t> Entries;
  size_t Index;
};

Result<GroupPosition> FindPosition(MutableByteSpan order, size_t offset) {
  const BootOption* option = ChosenBbsOption();
  if (option == nullptr) return EFI_NOT_FOUND;
  const std::span<uint16_t> entries = LegacyEntriesOf(*option, order);
  const size_t start = option->LegacyGroupOffset + sizeof(LegacyGroupHeader);
  if (offset < start || offset - start >= entries.size_bytes()) return EFI_INVALID_PARAMETER;
  return GroupPosition{entries, (offset - start) / sizeof(uint16_t)};
}

}  // namespace

std::u16string_view GetLegacyGroupLabel(const BootOption& option) {
  Buffer order = GetVariableByIndex(FixedVariable::LegacyDevOrder);
  const auto entries = LegacyEntriesOf(option, order);
  // A group that cannot be read still leaves its option a name to be shown by.
  if (entries.empty()) return option.Description;
  if (!IsLegacyEntryEnabled(entries[0])) return DisabledGroupLabel();
  for (const LegacyDeviceEntry& device : option.LegacyDevices) {
    if (device.BbsIndex == entries[0]) return FieldText(device.Name);
  }
  return option.Description;
}

void ChooseBbsOption(const BootOption& option) { gChosenBbsOption = option.Number; }

BootOption* ChosenBbsOption() { return gChosenBbsOption ? FindBootOption(*gChosenBbsOption) : nullptr; }

Result<uint16_t> GetAdjacentLegacyDevice(size_t offset, StepDirection direction) {
  const auto [entries, index] = TRY(FindPosition(gValueCache.Entry(FixedVariable::LegacyDevOrder), offset));
  const uint16_t current = entries[index];
  if (current == gDisabledOrderMarker) return current;
  if (direction == StepDirection::Previous) return index > 0 ? entries[index - 1] : current;
  const bool last = index + 1 == entries.size() || entries[index + 1] == gDisabledOrderMarker;
  return last ? current : entries[index + 1];
}

Result<Buffer> UpdateLegacyDevOrderGroup(size_t offset, uint16_t device) {
  Buffer order = GetCachedVariable(FixedVariable::LegacyDevOrder);
  const auto [entries, index] = TRY(FindPosition(order, offset));
  TRY(MoveOrderEntry(entries, index, device, gDisabledOrderMarker, [](uint16_t) { return false; }));
  return order;
}

}  // namespace foyer
