// The board's work first thing at the hand-over: its power-on error notices, remote management's request for the boot
// manager, and the warning after failed boots with its countdown.
#pragma once

namespace foyer {

/// Waits for F1, F2 or Delete after each notice.
void ShowPostErrorsAndWait();
void SetBootManagerVariableHook();
/// Ten seconds in which F2 or Delete asks for setup.
void ShowBootFailureCountdown();
void SyncEnterSetupRequest();

}  // namespace foyer
