#include "browser/setup/HotKeys.h"

#include "browser/data/SetupLists.h"
#include "browser/setup/FormBrowser.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupScreen.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

bool IsOnRootPage() { return CurrentPageRecord() == GetPageRecord(0); }

}  // namespace

void HotKeyEscape() { SetLeaveSetup(!SendFormHandles().empty() || DiscardChangesAndExit()); }

void HotKeyF1() {
  if (!IsOnRootPage()) ShowMessageBox({Str::GeneralHelp, Str::KeyHelp}, MessageBoxType::Information);
}

void HotKeyF7() {
  if (!IsOnRootPage()) DiscardChanges();
}

void HotKeyF9() {
  if (!IsOnRootPage()) LoadStandardDefaults();
}

void HotKeyF10() { SetLeaveSetup(SaveChangesAndExit()); }

}  // namespace foyer
