// Legacy boot devices come in groups of one type. A group is one boot option, and `LegacyDevOrder` orders its devices.
#pragma once

#include "core/boot/BootOptions.h"

namespace foyer {

/// One group, inside the bytes of a `LegacyDevOrder`.
struct LegacyGroup {
  /// With the header; the next group follows.
  MutableByteSpan Bytes;
  uint32_t DeviceType;
  std::span<uint16_t> Entries;
};

/// An error when the group is malformed, or does not lie inside `order`.
Result<LegacyGroup> LegacyGroupAt(MutableByteSpan order, size_t offset);

constexpr bool IsLegacyEntryEnabled(uint16_t entry) { return (entry & LegacyDeviceDisabled) == 0; }
constexpr uint8_t BbsIndexOf(uint16_t entry) { return entry & 0xFF; }

Result<Buffer> ReadStoredLegacyDevOrder();
/// The entries of the option's devices; none when its group is malformed.
std::span<uint16_t> LegacyEntriesOf(const BootOption& option, MutableByteSpan order);

/// Brings `BootOrder`, `LegacyDevOrder` and the loaded options into line with each other and with the devices present.
void SyncLegacyGroups();

/// A copy of `source` with its groups in the order of `BootOrder`. The options' group offsets follow it. After an
/// error, `source` is as good as it gets.
Result<Buffer> SortLegacyDevOrder(ByteSpan source);

}  // namespace foyer
