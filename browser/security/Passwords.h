// The user and administrator passwords, and the access level that they give for the rest of the boot.
#pragma once

#include <optional>

#include "core/lib/String.h"
#include "platform/SetupVariable.h"

namespace foyer {

enum class AccessLevel : uint32_t { Undecided = 0, User = 1, Administrator = 2 };
extern AccessLevel gAccessLevel;

/// Also tells other drivers, through the variable `SystemAccess`.
void SetSystemAccess(AccessLevel level);
/// What `SystemAccess` says of the level decided, whether or not storage took it; empty while undecided.
std::optional<uint8_t> SystemAccessValue();

struct InstalledPasswords {
  bool User = false;
  bool Administrator = false;

  bool Any() const { return User || Administrator; }
};
InstalledPasswords GetPasswordInstalledState();

/// The browser's own settings variable, which holds the passwords: the cached copy if it is whole, else the stored one.
Result<Buffer> ReadPasswordRecord();
/// The passwords and the rest of that record: all zero when it is too short to hold them, an error when it cannot be
/// read at all.
Result<BrowserSettings> ReadPasswords();
InstalledPasswords InstalledIn(const BrowserSettings& settings);

/// The stored form of a password for a field of `size` bytes. The empty password is all zeros.
Result<Buffer> EncodePassword(std::u16string_view password, size_t size);
/// The member of the encoding hook. It is reversible: it keeps a password from a glance, not from an attacker.
void EncodePasswordDefault(std::span<char16_t> password);

struct ControlRecord;
/// Whether the field of a password question holds anything.
bool IsPasswordSet(const ControlRecord& control);

/// These two return only when access is granted; three wrong tries or Esc stop the machine.
/// The first asks when the settings say so, or whatever they say with `forceAsk`.
void CheckBootPassword(bool forceAsk);
/// The second guards the first entry to setup or the boot menu.
void PromptSetupPassword();

/// Whether whoever is in setup may change every setting: the administrator, or anyone while no password is
/// installed. Whatever replaces the settings wholesale (defaults, user defaults, profiles) asks it first, since it
/// would also change the rows that a user is not let near.
bool HasFullAccess();

/// Withholds the load-defaults key from anyone but the administrator. It runs after `PromptSetupPassword`.
void ApplyPasswordAccessHook();
/// False once the key has been withheld: it then counts as a key that nobody takes.
bool IsLoadDefaultsKeyAllowed();

}  // namespace foyer
