// The two devices by which the launcher talks to QEMU: its named files, and its debug log.
#pragma once

#include <string_view>

#include "core/lib/Vector.h"

namespace foyer::reference {

/// A file given with `-fw_cfg name=...`.
Result<Buffer> ReadEmulatorFile(std::string_view name);

void WriteEmulatorLog(std::string_view text);

}  // namespace foyer::reference
