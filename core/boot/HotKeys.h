// The keys that act at power-on: setup, the boot menu, `Key####` options, features' own keys, and Tab.
#pragma once

#include "core/lib/Memory.h"
#include "platform/protocols/PostManager.h"

namespace foyer {

/// Acts on the first waiting key and drops the rest.
void CheckPostHotkeys();

/// Compares shift states. Where `required` has both keys of a pair, either will do.
bool KeyMatches(uint32_t actual, uint32_t required);
bool KeyMatches(const HotKey& actual, const HotKey& required);

/// A `Key####` option: the key, and the boot option that it starts.
struct KeyOption {
  HotKey Key;
  uint16_t BootOption;
};

/// Reads the value of a `Key####` variable. Its keys make one: the scan codes and characters of all of them together.
/// Only an option whose `Boot####` is still the one that it was made for is taken.
Result<KeyOption> ParseKeyOption(ByteSpan bytes);

/// Loads the `Key####` variables whose boot option is still the one that they were made for.
void ReloadKeyOptions();
/// The same, and tells the operating system that such keys are supported.
void LoadKeyOptions();

}  // namespace foyer
