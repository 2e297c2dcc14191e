// Saving the edits, throwing them away, and replacing them with defaults.
#pragma once

#include "browser/setup/MessageBox.h"

namespace foyer {

/// Setup ends in a cold reset. Both flags last for the whole boot.
extern bool gResetAtExit;
/// Something has been saved, so that a later discard must not call the reset off.
extern bool gSetupValuesSaved;

/// Asks the question, if one is given. True when every value was written.
bool SaveChanges(const MessageBoxDescriptor* question);
/// These two ask first, and answer whether setup is to end.
bool SaveChangesAndExit();
bool DiscardChangesAndExit();

void DiscardChanges(bool ask);

}  // namespace foyer
