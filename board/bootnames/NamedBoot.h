// Boot devices that the user has named: one variable for each of eight slots, the slot table of the board's named-boot
// page, the menu that page opens for a slot, and how a stored name finds its device again.
#pragma once

#include <cstddef>

#include "core/lib/Flags.h"
#include "core/lib/Vector.h"

namespace foyer {

inline constexpr size_t NamedBootSlotCount = 8;

/// What the named-boot page shows of one slot. The slot is free while its name is empty.
struct [[gnu::packed]] NamedBootSlot {
  /// The low 8 bits of the device's boot-menu index.
  uint8_t Index;
  uint8_t Kind;
  char16_t Name[32];
  char16_t DeviceName[32];
};
static_assert(offsetof(NamedBootSlot, Name) == 2);
static_assert(offsetof(NamedBootSlot, DeviceName) == 66);
static_assert(sizeof(NamedBootSlot) == 130);

/// Published by the driver of the named-boot page, which lets us fill in its menu and its slots.
struct [[gnu::packed]] NamedBootProtocol {
  static constexpr EFI_GUID Guid = "5C2E8A41-7D3B-4F96-8E0A-B1C47D9265F3"_guid;

  /// Ours: the page calls it when the user picks a slot.
  EFI_STATUS (*Menu)(uint8_t slot);
  /// The page's: shows the slots again, once they have been loaded.
  void (*Refresh)();
  NamedBootSlot Slots[NamedBootSlotCount];
};
static_assert(offsetof(NamedBootProtocol, Slots) == 16);
static_assert(sizeof(NamedBootProtocol) == 16 + 130 * NamedBootSlotCount);

enum class NamedBootFlags : uint8_t { None = 0, Default = 1 };
FOYER_FLAGS(NamedBootFlags)

/// The head of a slot's variable `KlmOP<slot>`. The device's identifier follows it, then 37 zero bytes: a serial
/// number of 32 ASCII bytes for a legacy device, the whole device path for any other.
struct [[gnu::packed]] NamedBootRecordHead {
  uint8_t Valid;
  uint8_t Kind;
  NamedBootFlags Flags;
  uint8_t Reserved;
  char16_t Name[32];
};
static_assert(offsetof(NamedBootRecordHead, Name) == 4);
static_assert(sizeof(NamedBootRecordHead) == 68);

inline constexpr size_t NamedBootSerialSize = 32;
inline constexpr size_t NamedBootTrailerSize = 37;

/// The slot's variable, or why there is none.
Result<Buffer> ReadNamedBootRecord(uint8_t slot, uint32_t* attributes = nullptr);
/// Whether a stored record is marked as the default.
bool IsDefaultNamedBootRecord(ByteSpan record);

/// Finds the record's device among the boot options. When it is there, fills `slot` and gives the device its user
/// name; otherwise EFI_NOT_FOUND.
EFI_STATUS MatchNamedBootEntry(ByteSpan record, NamedBootSlot& slot);

/// Member of `HookEnterSetup`: fills the page's slots from the variables and hands it the menu.
EFI_STATUS LoadNamedBootEntries();

/// What the page calls for a slot: names a device in a free slot, or sets a named one as default, renames or deletes
/// it. Answers the status of the last step.
EFI_STATUS NamedBootManagerMenu(uint8_t slot);

}  // namespace foyer
