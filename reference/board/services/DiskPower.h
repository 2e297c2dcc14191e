// What the board's other drivers offer the disk power switch: the chipset's settings, the buffer that carries the
// switched ports to the operating system, and the ACPI service with the board's "AAFT" table.
#pragma once

#include "core/lib/Memory.h"
#include "platform/protocols/HddDozer.h"

namespace foyer::reference {

/// The buffer as the last pass left it.
const HddDozerBuffer& HddDozerBufferNow();
/// The "AAFT" table as it is now, and how often it was replaced.
ByteSpan AafTableNow();
size_t AafTableReplacements();

/// The table's records: a short and a long one, the power switch's, and another short one.
inline constexpr size_t AafSwitchRecordOffset = 36 + 6 + 12;

/// Creates the chipset's settings on a new machine: its first SATA controller on, and no management engine menu.
EFI_STATUS StartChipsetSettings();
EFI_STATUS StartHddDozerBuffer();
EFI_STATUS StartAcpiSupport();

}  // namespace foyer::reference
