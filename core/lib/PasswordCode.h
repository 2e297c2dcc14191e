// The stored form of a password: what setup keeps, and what a board driver that keeps a password of its own for
// setup to check must write.
#pragma once

#include <span>

#include "core/lib/String.h"

namespace foyer {

/// Encodes a whole password field in place, its unused zeros too. It is reversible: it keeps a password from a glance,
/// not from an attacker. Only builds that agree on `key` read each other's passwords.
constexpr void EncodePasswordField(std::span<char16_t> field, uint16_t key) {
  for (size_t i = 0; i < field.size(); ++i) field[i] = static_cast<char16_t>(ToUpper(field[i]) ^ ((i + 1) * key));
}

}  // namespace foyer
