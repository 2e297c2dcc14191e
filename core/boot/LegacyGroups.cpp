#include "core/boot/LegacyGroups.h"

#include <algorithm>

#include "board/bootnames/LegacyDeviceNames.h"
#include "core/boot/Bbs.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"

namespace foyer {
namespace {

constexpr CHAR16 LegacyDevOrderName[] = u"LegacyDevOrder";

/// A legacy option and the group that is its own.
struct Pairing {
  BootOption* Option;
  size_t Offset;
  LegacyGroup Group;
};

/// An option may name its group's first device in a second path.
bool OptionMatchesGroup(const BootOption& option, EFI_HANDLE firstDevice) {
  const ByteSpan secondPath = option.FilePathList.Span().subspan(option.Path().Bytes().size());
  if (secondPath.empty()) return true;
  const auto devicePath = DevicePathView::OfHandle(firstDevice);
  if (!devicePath) return true;
  const auto named = DevicePathView::From(secondPath);
  return named && *named == *devicePath;
}

bool GroupSuits(const BootOption& option, const LegacyGroup& group, const BbsInfo& bbs) {
  const auto node = option.Path().FirstNode().As<BBS_BBS_DEVICE_PATH>();
  if (!node || node->DeviceType != group.DeviceType) return false;
  for (const uint16_t entry : group.Entries) {
    if (const BBS_TABLE* device = bbs.Find(entry)) return OptionMatchesGroup(option, device->DeviceHandle);
  }
  return false;
}

/// Gives the option the first group that suits it and is still free, if there is one.
EFI_STATUS PairOption(BootOption& option, MutableByteSpan groups, const BbsInfo& bbs, Vector<Pairing>& pairings) {
  for (size_t offset = 0; offset < groups.size();) {
    const LegacyGroup group = TRY(LegacyGroupAt(groups, offset));
    const bool taken = std::ranges::count(pairings, offset, &Pairing::Offset) != 0;
    if (!taken && GroupSuits(option, group, bbs)) return pairings.Append({&option, offset, group});
    offset += group.Bytes.size();
  }
  return EFI_SUCCESS;
}

/// Whether the device is among those that the user has disabled. One that cannot be told apart counts as disabled.
bool IsDeviceDisabled(const BBS_TABLE& device) {
  const auto path = DevicePathView::OfHandle(device.DeviceHandle);
  if (!path) return true;
  const Buffer disabled = GetVariableAlloc(u"DisabledDevs", BootManagerVariableGuid).ValueOr();
  ByteSpan rest = disabled;
  while (const auto listed = DevicePathView::From(rest)) {
    if (*listed == *path) return true;
    rest = rest.subspan(listed->Bytes().size());
  }
  return false;
}

/// The entries of devices that exist, the enabled ones first. A mark stays only on the device that it was meant for.
Result<Vector<uint16_t>> CurrentEntries(const LegacyGroup& group, const BbsInfo& bbs) {
  Vector<uint16_t> entries;
  for (const uint16_t entry : group.Entries) {
    const BBS_TABLE* device = bbs.Find(entry);
    if (device == nullptr) continue;
    const bool disabled = !IsLegacyEntryEnabled(entry) && IsDeviceDisabled(*device);
    TRY(entries.Append(disabled ? entry : BbsIndexOf(entry)));
  }
  SwapToEnd(entries, [](uint16_t entry) { return !IsLegacyEntryEnabled(entry); });
  return entries;
}

EFI_STATUS DescribeDevices(BootOption& option, std::span<const uint16_t> entries, const BbsInfo& bbs) {
  option.LegacyDevices = TRY(Vector<LegacyDeviceEntry>::WithSize(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    LegacyDeviceEntry& device = option.LegacyDevices[i];
    device.BbsIndex = BbsIndexOf(entries[i]);
    GetLegacyBootDeviceName(device.Name, bbs, device.BbsIndex);
    option.DeviceKind = GetBootDeviceModelName(device.Serial, bbs.Devices[device.BbsIndex]);
  }
  return EFI_SUCCESS;
}

/// Writes the groups of the paired options, in their order, and points the options at them.
EFI_STATUS StoreGroups(std::span<Pairing> pairings, const BbsInfo& bbs) {
  Buffer groups;
  for (Pairing& pairing : pairings) {
    const auto entries = TRY(CurrentEntries(pairing.Group, bbs));
    TRY(DescribeDevices(*pairing.Option, entries, bbs));
    pairing.Option->LegacyGroupOffset = std::exchange(pairing.Offset, groups.size());
    TRY(groups.AppendAll(BytesOf(LegacyGroupHeader::For(pairing.Group.DeviceType, entries.size()))));
    TRY(groups.AppendAll(ContentBytes(entries)));
  }
  TRY(WriteVariable(LegacyDevOrderName, LegacyDevOrderGuid, PersistentRuntime, groups));
  for (const Pairing& pairing : pairings) pairing.Option->LegacyGroupOffset = pairing.Offset;
  return EFI_SUCCESS;
}

/// Answers the number of groups.
Result<size_t> SynchronizeOrders() {
  const BbsInfo bbs = TRY(GetBbsInfo());
  Buffer groups = TRY(ReadStoredLegacyDevOrder());
  const auto order = TRY(ReadStoredOrder(OptionKind::Boot));
  if (order.empty()) return EFI_NOT_FOUND;

  Vector<Pairing> pairings;
  Vector<uint16_t> kept;
  for (const uint16_t number : order) {
    BootOption* option = FindBootOption(number);
    if (option == nullptr) continue;
    const size_t paired = pairings.size();
    if (option->IsLegacy()) TRY(PairOption(*option, groups, bbs, pairings));
    if (!option->IsLegacy() || pairings.size() > paired) TRY(kept.Append(number));
  }
  TRY(StoreGroups(pairings, bbs));
  WriteStoredOrder(OptionKind::Boot, kept);
  return pairings.size();
}

}  // namespace

Result<LegacyGroup> LegacyGroupAt(MutableByteSpan order, size_t offset) {
  ByteReader in(order);
  TRY(in.Skip(offset));
  const auto header = TRY(in.Read<LegacyGroupHeader>());
  // With an odd length, every later entry would lie at an odd address.
  if (header.Length == 0 || (header.Length | offset) % sizeof(uint16_t) != 0) return EFI_VOLUME_CORRUPTED;
  const size_t count = TRY(in.Take(header.Length - sizeof(header.Length))).size() / sizeof(uint16_t);

  const MutableByteSpan bytes = order.subspan(offset, in.Position() - offset);
  return LegacyGroup{bytes, header.DeviceType, {reinterpret_cast<uint16_t*>(bytes.data() + sizeof(header)), count}};
}

Result<Buffer> ReadStoredLegacyDevOrder() { return GetVariableAlloc(LegacyDevOrderName, LegacyDevOrderGuid); }

std::span<uint16_t> LegacyEntriesOf(const BootOption& option, MutableByteSpan order) {
  const auto entries = LegacyGroupAt(order, option.LegacyGroupOffset).ValueOr().Entries;
  return entries.first(std::min(entries.size(), option.LegacyDevices.size()));
}

void SyncLegacyGroups() {
  PublishCount(u"LegacyDev", LegacyDevOrderGuid, SynchronizeOrders().ValueOr(0));
  PublishCount(u"LegacyGroup", LegacyDevOrderGuid, 0);
}

Result<Buffer> SortLegacyDevOrder(ByteSpan source) {
  const BbsInfo bbs = TRY(GetBbsInfo());
  const auto order = TRY(ReadStoredOrder(OptionKind::Boot));
  if (order.empty()) return EFI_NOT_FOUND;

  Buffer groups = TRY(Buffer::Copy(source));
  Vector<Pairing> pairings;
  for (const uint16_t number : order) {
    BootOption* option = FindBootOption(number);
    if (option == nullptr) return EFI_NOT_FOUND;
    if (option->IsLegacy()) TRY(PairOption(*option, groups, bbs, pairings));
  }

  Buffer sorted;
  TRY(sorted.Reserve(source.size()));
  for (const Pairing& pairing : pairings) {
    pairing.Option->LegacyGroupOffset = sorted.size();
    TRY(sorted.AppendAll(pairing.Group.Bytes));
  }
  if (!SameBytes(sorted, ReadStoredLegacyDevOrder().ValueOr())) SignalProtocolEvent(LegacyDevOrderChangedGuid);
  return sorted;
}

}  // namespace foyer
