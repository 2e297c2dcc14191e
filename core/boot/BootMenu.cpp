#include "core/boot/BootMenu.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/security/Passwords.h"
#include "core/HookTable.h"
#include "core/boot/BootFlow.h"
#include "core/boot/Handoff.h"
#include "core/boot/Launch.h"
#include "core/boot/LegacyGroups.h"
#include "core/post/PostStatus.h"
#include "core/post/TextScreen.h"

namespace foyer {

constinit Vector<BootNowEntry> gBootNowEntries;
constinit uint16_t gBootMenuSelection = NoBootMenuSelection;

namespace {

Vector<uint16_t> EditedBootOrder() { return OrderFromBytes(GetVariableByIndex(FixedVariable::BootOrder)).ValueOr(); }

/// The options in the order that is being edited. Those that it lacks, being disabled, take the places of its markers.
Vector<uint16_t> EditedBootOrderWithDisabled() {
  Vector<uint16_t> order = EditedBootOrder();
  for (const BootOption& option : gBootOptions) {
    if (std::ranges::count(order, option.Number) != 0) continue;
    const auto marker = std::ranges::find(order, gDisabledOrderMarker);
    if (marker != order.end()) *marker = option.Number;
  }
  return order;
}

size_t EntryCount(const BootOption& option, LegacyGroups groups) {
  return groups == LegacyGroups::Expanded && option.IsLegacy() ? option.LegacyDevices.size() : 1;
}

EFI_STATUS ListBootNowEntries(size_t count) {
  gBootNowEntries.Reset();
  for (size_t index = 0; index < std::min<size_t>(count, NoBootMenuSelection); ++index) {
    const auto name = GetBootNowEntryName(index, LegacyGroups::Expanded);
    if (name) TRY(gBootNowEntries.Append({TRY(String::Copy(*name)), static_cast<uint16_t>(index)}));
  }
  return EFI_SUCCESS;
}

}  // namespace

std::optional<BootEntry> FindBootEntry(size_t index, LegacyGroups groups, EntryOrder order) {
  const bool edited = order == EntryOrder::BootOrder;
  const Vector<uint16_t> numbers = edited ? EditedBootOrderWithDisabled() : Vector<uint16_t>();

  for (size_t position = 0; position < (edited ? numbers.size() : gBootOptions.size()); ++position) {
    BootOption* option = edited ? FindBootOption(numbers[position]) : &gBootOptions[position];
    if (option == nullptr) continue;
    const size_t count = EntryCount(*option, groups);
    if (index < count) {
      const bool device = groups == LegacyGroups::Expanded && option->IsLegacy();
      return BootEntry{option, device ? std::optional(index) : std::nullopt};
    }
    index -= count;
  }
  return {};
}

size_t CountBootNowEntries() {
  size_t count = 0;
  for (const BootOption& option : gBootOptions) count += EntryCount(option, LegacyGroups::Expanded);
  return count;
}

std::optional<std::u16string_view> GetBootNowEntryName(size_t index, LegacyGroups groups, EntryOrder order) {
  const auto entry = FindBootEntry(index, groups, order);
  if (!entry || entry->Option->IsHidden()) return {};
  if (entry->Device) return FieldText(entry->Option->LegacyDevices[*entry->Device].Name);
  return GetBootOptionName(*entry->Option);
}

bool IsBootEntryDisabled(size_t index, EntryOrder order) {
  const auto entry = FindBootEntry(index, LegacyGroups::Whole, order);
  if (!entry || std::ranges::count(EditedBootOrder(), entry->Option->Number) == 0) return true;
  if (!entry->Option->IsLegacy()) return false;
  Buffer groups = GetVariableByIndex(FixedVariable::LegacyDevOrder);
  const auto devices = LegacyEntriesOf(*entry->Option, groups);
  return devices.empty() || !IsLegacyEntryEnabled(devices[0]);
}

EFI_STATUS RunBootMenuFlow() {
  gPostStatus = PostStatus::BootMenu;
  CheckBootPassword(true);
  EnterSetupUi();

  const size_t count = CountBootNowEntries();
  PublishCount(u"BootNowCount", BootNowCountGuid, count);
  LoadVariableCache(&gStandardDefaultsCache);
  ResizeTextScreen(FullTextScreen);
  ListBootNowEntries(count);

  // A boot that comes back shows the menu again.
  while (true) {
    gBootMenuSelection = NoBootMenuSelection;
    CallShowBootMenuHook();
    if (gBootMenuSelection == NoBootMenuSelection || gSetupRequested) return EFI_SUCCESS;
    CallBootMenuChoiceHook();
  }
}

void BootMenuChoiceDefault() {
  if (!gSetupRequested) LaunchBootMenuEntry(gBootMenuSelection, LegacyGroups::Expanded);
}

}  // namespace foyer
