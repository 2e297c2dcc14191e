// The board's work when an operating system is about to start: remote management's step, the ACPI update service's
// ranges, and the board's own function before and after each UEFI boot option.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

void RemoteBootRequestHook();
/// Hands the RSDP over unless `Exitflag` says not to. EFI_NOT_FOUND without an ACPI table.
EFI_STATUS ApplyAcpiExitFlag();
/// Hands the board identity over.
EFI_STATUS CallAcpiUpdateHook();
EFI_STATUS CallBoardHookProtocol0();
EFI_STATUS CallBoardHookProtocol1();

}  // namespace foyer
