// Building the pages of one setup run from the setup data and from every driver's forms, and keeping them in step with
// the HII database while setup runs.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Makes the built lists the current ones. A form set that is malformed is left out.
EFI_STATUS ParseAllFormSets();
/// Closes the refresh events and the package notifications, and goes back to the lists of the setup data.
void FreeSetupData();

/// Whether the package list has a form set that can be shown.
bool HasFormSet(EFI_HII_HANDLE handle);
/// The help text of a parsed form set, or 0.
EFI_STRING_ID GetFormSetHelp(EFI_HII_HANDLE handle);

/// Drivers change their forms and signal refresh events at any time, and the notifications only take note. The setup
/// screen calls these two between actions, while no edit is open; they cost nothing when nothing waits.
///
/// The first rebuilds pages, and answers EFI_NOT_FOUND when there was nothing to apply.
EFI_STATUS ApplyHiiPackageNotifications();
void RefreshSignalledQuestions();

/// From here on no refresh event reaches a question.
void CloseRefreshEvents();

}  // namespace foyer
