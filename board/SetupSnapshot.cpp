#include "board/SetupSnapshot.h"

#include "core/lib/Variable.h"

namespace foyer {

constinit SetupVariable gSetupSnapshot = {};

EFI_STATUS SnapshotSetupVariables() {
  const auto stored = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid);
  if (!stored) return stored.Status();
  gSetupSnapshot = *stored;
  return EFI_SUCCESS;
}

}  // namespace foyer
