// The keys that act at power-on: setup, the boot menu, `Key####` options, features' own keys, and Tab.
#pragma once

#include "platform/protocols/PostManager.h"

namespace foyer {

/// Acts on the first waiting key and drops the rest.
void CheckPostHotkeys();

/// Compares shift states. Where `required` has both keys of a pair, either will do.
bool KeyMatches(uint32_t actual, uint32_t required);
bool KeyMatches(const HotKey& actual, const HotKey& required);

/// Loads the `Key####` variables whose boot option is still the one that they were made for.
void ReloadKeyOptions();
/// The same, and tells the operating system that such keys are supported.
void LoadKeyOptions();

}  // namespace foyer
