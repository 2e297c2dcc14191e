// The small protocols that keep next to no state: collation, device path to text, and the timer.
#pragma once

#include <string>

namespace foyer::test {

void InstallUtilityProtocols();

/// Only ASCII letters have a case here.
std::u16string UpperCase(std::u16string_view text);

}  // namespace foyer::test
