// Saving the edits, throwing them away, and replacing them with defaults.
#pragma once

#include "ui/popups/Boxes.h"

namespace foyer {

class VariableCache;

/// Setup ends in a cold reset. Both flags last for the whole boot.
extern bool gResetAtExit;
/// Something has been saved, so that a later discard must not call the reset off.
extern bool gSetupValuesSaved;

// Each of these asks the user first.

/// True when every value was written. When some are refused, the rest is still written, and the user is told.
bool SaveChanges(const MessageBoxDescriptor& question);
/// These two answer whether setup is to end.
bool SaveChangesAndExit();
bool DiscardChangesAndExit();
void DiscardChanges();

/// Raises the hook that loads the standard defaults, and answers what its last member answered.
EFI_STATUS LoadStandardDefaults();
/// That hook's member. The passwords and the language stay as they are. EFI_ABORTED when the user said no.
EFI_STATUS LoadDefaultValues(const VariableCache& defaults, const MessageBoxDescriptor& question);

/// Tells the board, through a variable of its forms, whether the settings being saved need a reset.
void SetResetPending(bool pending);

}  // namespace foyer
