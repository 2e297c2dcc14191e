#include "board/SetupCopy.h"

#include "core/lib/Variable.h"

namespace foyer {

constinit SetupVariable gSetupCopy = {};

void ReloadSetupCopy() {
  gSetupCopy = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid).ValueOr(gSetupCopy);
}

}  // namespace foyer
