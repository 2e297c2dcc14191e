// The HII configuration routing protocol.
#pragma once

namespace foyer::test {

void InstallConfigRouting();

}  // namespace foyer::test
