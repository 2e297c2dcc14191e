#include "browser/special/ExitActions.h"

#include "browser/data/SetupLists.h"
#include "browser/data/UserDefaults.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/PageValues.h"
#include "browser/security/Passwords.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupScreen.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

bool DiscardAndReset() {
  if (!Confirm({Str::DiscardAndReset, Str::DiscardAndResetQuestion})) return false;
  gSetupValuesSaved = false;
  gResetAtExit = true;
  return true;
}

void ShowSaveFailure() { ShowMessageBox({Str::Error, Str::SaveFailed}, MessageBoxType::Ok); }

bool SaveCurrentPage() {
  const PageRecord* page = CurrentPageRecord();
  if (page == nullptr || Succeeded(SavePageValues(page->PageId))) return true;
  ShowSaveFailure();
  return false;
}

void ReloadCurrentPage() {
  gCallbackExitHandled = true;
  if (const PageRecord* page = CurrentPageRecord()) ReloadPageValues(page->PageId);
}

/// What replaces the settings wholesale would also change the rows that a user is not let near, so it is the
/// administrator's, as F9 is.
bool IsAllowed(ExitAction action) {
  return (action != ExitAction::LoadDefaults && action != ExitAction::RestoreUserDefaults) || HasFullAccess();
}

}  // namespace

void RunExitAction(ExitAction action) {
  if (!IsAllowed(action)) return;
  switch (action) {
    case ExitAction::SaveAndExit: SetLeaveSetup(SaveChanges({Str::SaveAndExit, Str::SaveAndExitQuestion})); break;
    case ExitAction::DiscardAndExit: SetLeaveSetup(DiscardChangesAndExit()); break;
    case ExitAction::SaveChangesAndReset: SetLeaveSetup(SaveChangesAndExit()); break;
    case ExitAction::DiscardAndReset: SetLeaveSetup(DiscardAndReset()); break;
    case ExitAction::SaveChanges: SaveChanges({Str::SaveValues, Str::SaveQuestion}); break;
    case ExitAction::DiscardChanges: DiscardChanges(); break;
    case ExitAction::LoadDefaults: LoadStandardDefaults(); break;
    case ExitAction::SaveUserDefaults:
      if (Confirm({Str::SaveUserDefaults, Str::SaveQuestion}) && Failed(SaveUserDefaults())) ShowSaveFailure();
      break;
    case ExitAction::RestoreUserDefaults:
      if (Confirm({Str::RestoreUserDefaults, Str::RestoreUserDefaultsQuestion})) RestoreUserDefaults();
      break;
  }
}

EFI_STATUS HandleSaveExitCommand(UINTN actionRequest) {
  // While setup opens or closes there is nobody to ask, and nothing to leave.
  if (!IsSetupScreenOpen()) return EFI_SUCCESS;
  switch (actionRequest) {
    case EFI_BROWSER_ACTION_REQUEST_RESET: RunExitAction(ExitAction::DiscardAndReset); break;
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT: RunExitAction(ExitAction::SaveAndExit); break;
    case EFI_BROWSER_ACTION_REQUEST_EXIT: RunExitAction(ExitAction::DiscardAndExit); break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
      if (SaveCurrentPage()) LeaveCurrentPage();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
      ReloadCurrentPage();
      LeaveCurrentPage();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY: SaveCurrentPage(); break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD: ReloadCurrentPage(); break;
    default: break;
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
