// One run of setup, from reading the forms to the teardown.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// True from the first step of a run to its last, which is longer than its screen is open.
bool IsSetupRunning();

/// Shows setup until the user leaves it. Does not return when that ends in a reset.
EFI_STATUS RunSetup();

/// Parses the form sets, opens their questions and loads the caches.
EFI_STATUS PrepareSetupData();

/// Undoes `PrepareSetupData`, resets the text console, and passes the status on.
EFI_STATUS BrowserTeardown(EFI_STATUS status);

/// Fills in the version numbers of the version text, in every language.
void UpdateVersionString();

}  // namespace foyer
