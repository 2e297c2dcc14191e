// The console-input driver's extended key reads, through which every key reaches Foyer.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct KeyCodeRecord {
  /// Set in `KeyToggleState` when presses of a shift or lock key alone are reported too.
  static constexpr uint8_t PartialKeysExposed = 0x40;

  uint16_t ScanCode;
  CHAR16 UnicodeChar;
  uint32_t KeyShiftState;
  uint8_t KeyToggleState;
  uint8_t Reserved1[3];
  /// In the EFI_KEY numbering.
  uint32_t PhysicalKey;
  uint8_t Reserved2;
  uint8_t Ps2ScanCode;
  uint8_t Reserved3[2];

  bool CarriesNoKey() const { return (KeyToggleState & PartialKeysExposed) != 0 && ScanCode == 0 && UnicodeChar == 0; }
};
static_assert(sizeof(KeyCodeRecord) == 20 && offsetof(KeyCodeRecord, PhysicalKey) == 12 &&
              offsetof(KeyCodeRecord, Ps2ScanCode) == 17);

/// Found on the system table's console-in handle.
struct KeyCodeInputProtocol {
  static constexpr EFI_GUID Guid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

  void* Reset;
  /// EFI_NOT_READY when no key is waiting.
  EFI_STATUS (*ReadKey)(KeyCodeInputProtocol* self, KeyCodeRecord* key);
  EFI_EVENT WaitForKey;
};

}  // namespace foyer
