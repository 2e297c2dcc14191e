// The `Boot####` and `Driver####` load options in memory, and the order variables that list them.
#pragma once

#include "core/lib/FunctionRef.h"
#include "core/lib/LoadOption.h"
#include "platform/protocols/BootFlow.h"

namespace foyer {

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

inline bool IsLegacyPath(DevicePathView path) { return path.FirstNode().Is<BBS_BBS_DEVICE_PATH>(); }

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
  bool IsLegacy() const { return IsLegacyPath(Path()); }
};

/// In the order in which the firmware lists the variables. Loading again replaces the records: keep an option's
/// number, not its address.
extern Vector<BootOption> gBootOptions;
extern Vector<BootOption> gDriverOptions;

/// A number that no option has. In the value cache it stands for a disabled entry of `BootOrder` or `LegacyDevOrder`,
/// and of `DriverOrder`.
extern uint16_t gDisabledOrderMarker;
extern uint16_t gDisabledDriverOrderMarker;

/// Loads every well-formed option, and rewrites both orders so that they list each once: active options first, hidden
/// ones last.
EFI_STATUS LoadBootOptions();

BootOption* FindBootOption(uint16_t number);
BootOption* FindDriverOption(uint16_t number);

/// The description; for a legacy option, the label of its group.
std::u16string_view GetBootOptionName(const BootOption& option);

void MoveHiddenOptionsLast(OptionKind kind, std::span<uint16_t> order);
/// Swaps each entry that goes last with the next one that does not. Only the others keep their order.
void SwapToEnd(std::span<uint16_t> list, FunctionRef<bool(uint16_t)> goesLast);

/// Writes one of the volatile variables that tell setup's lists how long they are.
void PublishCount(const CHAR16* name, const EFI_GUID& vendor, size_t count);

}  // namespace foyer
