#include "browser/setup/SaveOrders.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "core/boot/Bbs.h"
#include "core/boot/LegacyGroups.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"

namespace foyer {
namespace {

bool IsStoredAs(const CHAR16* name, const EFI_GUID& vendor, ByteSpan value) {
  const auto stored = GetVariableAlloc(name, vendor);
  return stored ? SameBytes(*stored, value) : value.empty();
}

/// A refusal does not count when nothing was to change.
EFI_STATUS Store(const CHAR16* name, const EFI_GUID& vendor, uint32_t attributes, ByteSpan value) {
  const EFI_STATUS status = WriteVariable(name, vendor, attributes, value);
  return Failed(status) && !IsStoredAs(name, vendor, value) ? status : EFI_SUCCESS;
}

void KeepFailure(EFI_STATUS& result, EFI_STATUS step) {
  if (Failed(step)) result = step;
}

bool Contains(std::span<const uint16_t> list, uint16_t entry) { return std::ranges::find(list, entry) != list.end(); }

EFI_STATUS StoreAttributes(OptionKind kind, const BootOption& option) {
  const OptionVariableName name(kind, option.Number);
  auto stored = GetVariableAlloc(name, EFI_GLOBAL_VARIABLE);
  if (!stored) return stored.Status() == EFI_NOT_FOUND ? EFI_SUCCESS : stored.Status();
  TRY(WriteAt(*stored, 0, option.Attributes));
  return Store(name, EFI_GLOBAL_VARIABLE, PersistentRuntime, *stored);
}

/// Each marker gives way to the next disabled option.
Result<Vector<uint16_t>> WithoutMarkers(std::span<const uint16_t> edited, std::span<const BootOption> options,
                                        uint16_t marker) {
  Vector<uint16_t> order;
  auto next = options.begin();
  for (const uint16_t number : edited) {
    if (number != marker) {
      TRY(order.Append(number));
      continue;
    }
    // A marker that no disabled option is left for is dropped: storing it would name an option that does not exist.
    next =
        std::find_if(next, options.end(), [](const auto& option) { return !option.IsActive() && !option.IsHidden(); });
    if (next != options.end()) TRY(order.Append(next++->Number));
  }
  return order;
}

EFI_STATUS AppendDevicePathOf(uint16_t bbsIndex, Buffer& paths) {
  const BbsInfo bbs = GetBbsInfo().ValueOr();
  if (bbsIndex >= bbs.Devices.size()) return EFI_SUCCESS;
  const auto path = DevicePathView::OfHandle(bbs.Devices[bbsIndex].DeviceHandle);
  return path ? paths.AppendAll(path->Bytes()) : EFI_SUCCESS;
}

/// Gives the markers of the option's group the devices that are missing from it, as disabled entries.
EFI_STATUS NameDisabledDevices(const BootOption& option, std::span<uint16_t> entries, Buffer& disabledPaths) {
  for (const LegacyDeviceEntry& device : option.LegacyDevices) {
    const auto marker = std::ranges::find(entries, gDisabledOrderMarker);
    if (Contains(entries, device.BbsIndex) || marker == entries.end()) continue;
    *marker = device.BbsIndex | LegacyDeviceDisabled;
    TRY(AppendDevicePathOf(device.BbsIndex, disabledPaths));
  }
  return EFI_SUCCESS;
}

struct PlacedGroup {
  BootOption* Option;
  size_t Offset;
};

/// Copies the cached groups into `sorted`, in the order of their options.
Result<Vector<PlacedGroup>> SortGroups(std::span<const uint16_t> bootOrder, MutableByteSpan cached,
                                       MutableByteSpan sorted) {
  Vector<PlacedGroup> placed;
  size_t end = 0;
  for (const uint16_t number : bootOrder) {
    BootOption* option = FindBootOption(number);
    // A number without an option is passed over, so that the groups of the options after it are not lost.
    if (option == nullptr || !option->IsLegacy()) continue;
    const auto group = LegacyGroupAt(cached, option->LegacyGroupOffset);
    if (!group || group->Bytes.size() > sorted.size() - end) break;
    TRY(placed.Append({option, end}));
    end += CopyBytes(sorted.subspan(end), group->Bytes);
  }
  return placed;
}

}  // namespace

EFI_STATUS SaveOptionOrder(OptionKind kind) {
  const bool boot = kind == OptionKind::Boot;
  const std::span<BootOption> options = boot ? gBootOptions : gDriverOptions;
  const auto edited =
      TRY(OrderFromBytes(gValueCache.Entry(boot ? FixedVariable::BootOrder : FixedVariable::DriverOrder)));
  // Before the hand-over no option is loaded, and nobody can have edited the order.
  if (options.empty() || edited.empty()) return EFI_SUCCESS;

  EFI_STATUS result = EFI_SUCCESS;
  for (BootOption& option : options) {
    if (!option.IsHidden()) {
      option.Attributes = Contains(edited, option.Number) ? option.Attributes | LoadOptionAttributes::Active
                                                          : Without(option.Attributes, LoadOptionAttributes::Active);
    }
    KeepFailure(result, StoreAttributes(kind, option));
  }

  const auto order = TRY(WithoutMarkers(edited, options, boot ? gDisabledOrderMarker : gDisabledDriverOrderMarker));
  const CHAR16* name = boot ? u"BootOrder" : u"DriverOrder";
  if (boot && !IsStoredAs(name, EFI_GLOBAL_VARIABLE, ContentBytes(order))) {
    SignalProtocolEvent(LegacyDevOrderChangedGuid);
  }
  KeepFailure(result, Store(name, EFI_GLOBAL_VARIABLE, PersistentRuntime, ContentBytes(order)));
  return result;
}

EFI_STATUS SaveLegacyDevOrder() {
  const MutableByteSpan cached = gValueCache.Entry(FixedVariable::LegacyDevOrder);
  const auto bootOrder = ReadStoredOrder(OptionKind::Boot).ValueOr();
  Buffer sorted = TRY(Buffer::WithSize(cached.size()));
  const auto placed = TRY(SortGroups(bootOrder, cached, sorted));
  if (placed.empty()) return EFI_SUCCESS;

  Buffer stored = TRY(Buffer::Copy(sorted));
  Buffer disabledPaths;
  for (const auto [option, offset] : placed) {
    TRY(NameDisabledDevices(*option, TRY(LegacyGroupAt(stored, offset)).Entries, disabledPaths));
  }
  TRY(gValueCache.SetEntry(FixedVariable::LegacyDevOrder, std::move(sorted)));
  for (const auto [option, offset] : placed) option->LegacyGroupOffset = offset;

  if (!IsStoredAs(u"LegacyDevOrder", LegacyDevOrderGuid, stored)) SignalProtocolEvent(LegacyDevOrderChangedGuid);
  EFI_STATUS result = Store(u"LegacyDevOrder", LegacyDevOrderGuid, PersistentRuntime, stored);
  KeepFailure(result, Store(u"DisabledDevs", BootManagerVariableGuid, PersistentBoot, disabledPaths));
  return result;
}

}  // namespace foyer
