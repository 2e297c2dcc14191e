// The `Boot####` and `Driver####` load options in memory, and the order variables that list them.
#pragma once

#include "core/lib/DevicePath.h"
#include "core/lib/Flags.h"
#include "platform/protocols/BootFlow.h"

namespace foyer {

enum class LoadOptionAttributes : uint32_t { None = 0, Active = 1, Hidden = 8 };
FOYER_FLAGS(LoadOptionAttributes)

/// Where the identifier of a boot device came from.
enum class BootDeviceKind : uint16_t { AtaDisk = 0, Usb = 1, UefiFile = 3, Other = 9 };

/// One device of a legacy option's group.
struct LegacyDeviceEntry {
  uint16_t BbsIndex;
  char16_t Name[51];
  /// Empty unless the user has named the device.
  char16_t UserName[51];
  char Serial[32];
};

struct BootOption {
  uint16_t Number = 0;
  LoadOptionAttributes Attributes = {};
  String Description;
  /// Empty unless the user has named the device.
  char16_t UserName[32] = {};
  /// For a legacy option, that of its last device.
  BootDeviceKind DeviceKind = {};
  /// One well-formed device path, and whatever follows it.
  Buffer FilePathList;
  Buffer OptionalData;
  /// A legacy option stands for the group of devices at this offset in `LegacyDevOrder`.
  size_t LegacyGroupOffset = 0;
  Vector<LegacyDeviceEntry> LegacyDevices;

  DevicePathView Path() const { return DevicePathView::From(FilePathList).ValueOr(); }
  bool IsActive() const { return Has(Attributes, LoadOptionAttributes::Active); }
  bool IsHidden() const { return Has(Attributes, LoadOptionAttributes::Hidden); }
  bool IsLegacy() const;
};

/// In the order in which the firmware lists the variables. Loading again replaces the records: keep an option's
/// number, not its address.
extern Vector<BootOption> gBootOptions;
extern Vector<BootOption> gDriverOptions;

/// A number that no option has. In the value cache it stands for a disabled entry of `BootOrder` or `LegacyDevOrder`,
/// and of `DriverOrder`.
extern uint16_t gDisabledOrderMarker;
extern uint16_t gDisabledDriverOrderMarker;

enum class OptionKind : uint8_t { Boot, Driver };

/// "Boot0001" or "Driver0001".
struct OptionVariableName {
  OptionVariableName(OptionKind kind, uint16_t number);
  operator const CHAR16*() const { return Text; }

  CHAR16 Text[11];
};

/// Loads every well-formed option, and rewrites both orders so that they list each once: active options first, hidden
/// ones last.
EFI_STATUS LoadBootOptions();

BootOption* FindBootOption(uint16_t number);
BootOption* FindDriverOption(uint16_t number);

/// The description; for a legacy option, the label of its group.
std::u16string_view GetBootOptionName(const BootOption& option);

/// The option numbers in the bytes of an order variable.
Result<Vector<uint16_t>> OrderFromBytes(ByteSpan bytes);
/// `BootOrder` or `DriverOrder`, as stored.
Result<Vector<uint16_t>> ReadStoredOrder(OptionKind kind);
void MoveHiddenOptionsLast(OptionKind kind, std::span<uint16_t> order);

}  // namespace foyer
