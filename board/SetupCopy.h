// The board features' copy of the `Setup` variable.
#pragma once

#include "platform/SetupVariable.h"

namespace foyer {

/// As it was stored when setup or the boot menu was first entered.
extern SetupVariable gSetupCopy;

/// Leaves the copy as it is when the variable cannot be read.
void ReloadSetupCopy();

}  // namespace foyer
