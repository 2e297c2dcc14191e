// Reading and writing the browser's variables where they are kept: in NVRAM, or with the driver that owns them.
#pragma once

#include "browser/data/SetupLists.h"

namespace foyer {

/// True for GetVariable and SetVariable, false for configuration routing.
bool IsDirectNvramVariable(uint32_t index, const VariableRecord& variable);

/// Empty when the variable cannot be read.
Buffer ReadVariableByIndex(uint32_t index);
/// The same, with the reason when it cannot be read: a caller that would replace a missing value must not replace one
/// that there was no memory to read.
Result<Buffer> ReadVariableOrStatus(uint32_t index);

/// After a successful write the value cache holds what storage now has. `data` may be that cache's own entry.
EFI_STATUS WriteVariableByIndex(uint32_t index, ByteSpan data);

}  // namespace foyer
