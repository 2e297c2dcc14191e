// The keys that work on every page of setup.
#pragma once

#include "platform/protocols/KeyCodeInput.h"

namespace foyer {

/// Matches its key without any modifier.
struct UiHotkey {
  uint16_t ScanCode;
  void (*Handler)();
  /// For a key that can be withheld.
  bool (*IsAllowed)() = nullptr;
};

/// Null for any other key.
const UiHotkey* FindApplicationHotkey(const KeyCodeRecord& key);

}  // namespace foyer
