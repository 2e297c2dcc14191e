// The disk power switch: which SATA ports its GPIO feeds, found by switching it and watching the disks come and go.
#pragma once

#include <span>

#include "platform/protocols/HddDozer.h"

namespace foyer {

/// Setup start: offers `HddDozerProtocol` to the switch's setup page, then marks it ready.
EFI_STATUS InstallHddDozerProtocol();
/// Hand-over: runs the pass that `HddDozerInit` asked for, on the graphical screen, and forgets the request.
void HddDozerInitHook();

EFI_STATUS HddDozerCheckPassword(const CHAR16* name);
EFI_STATUS HddDozerDetectDisks(uint8_t showMessages);
/// EFI_UNSUPPORTED while the chipset's settings or its SATA controllers leave ports out of the pass.
EFI_STATUS CheckHddDozerSupport();

/// Writes the switch's record into the board's "AAFT" table. Without the service, the table or the record nothing is
/// written and the answer is EFI_SUCCESS; a failed replacement is its error.
EFI_STATUS UpdateHddDozerAcpiTable(const HddDozerBuffer* shared);

/// How many seconds one switch of the power takes, and so how long a pass waits twice.
inline constexpr unsigned HddDozerSwitchSeconds = 3;

}  // namespace foyer
