// The hand-over: from here on Foyer owns the machine, until an operating system starts.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// The number of hand-overs in progress. A second one only runs setup.
extern size_t gHandoffNesting;
/// True while the hand-over runs setup.
extern bool gInSetup;
/// The boot flow forbids booting: setup is entered again and again.
extern bool gForceSetup;

/// Returns only from a nested call, and in the flow `SingleAttempt`.
EFI_STATUS PostMgrBootHandoff();

/// Announces that setup or the boot menu is about to be shown. The first time, this raises the enter-setup hook.
void EnterSetupUi();

}  // namespace foyer
