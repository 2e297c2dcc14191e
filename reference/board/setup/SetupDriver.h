// The driver that publishes the board's Setup form set, keeps its variables, and passes on the callbacks of its
// questions.
#pragma once

#include "board/bootnames/NamedBoot.h"
#include "core/lib/Memory.h"
#include "platform/uefi/HiiConfigAccess.h"
#include "reference/board/setup/Questions.h"

namespace foyer::reference {

/// A variable as it is on a new machine. The build makes these from the forms.
struct InitialVariable {
  const CHAR16* Name;
  EFI_GUID Vendor;
  uint32_t Attributes;
  ByteSpan Value;
};

EFI_STATUS StartSetupDriver();

/// The form set's package list; "forms/SetupTokens.h" names some of its strings.
extern EFI_HII_HANDLE gSetupFormsHandle;

/// Runs `handler` when the user chooses or changes an interactive question. It runs inside the browser's callback, so
/// it can open the board's screens and use `GetBrowserData` and `SetBrowserData`.
EFI_STATUS OnQuestion(BoardQuestion question, EFI_STATUS (*handler)(),
                      EFI_BROWSER_ACTION when = EFI_BROWSER_ACTION_CHANGING);
/// The same for a handler that takes the question's new value.
EFI_STATUS OnQuestionValue(BoardQuestion question, EFI_STATUS (*handler)(const EFI_IFR_TYPE_VALUE& value),
                           EFI_BROWSER_ACTION when);

/// The tuning presets and the fans' reset.
EFI_STATUS StartSetupActions();

/// The named-boot page's slot table and callbacks. It starts after the Setup driver.
EFI_STATUS StartNamedBootPage();
/// The slot table, as the named-boot page shows it; the number of times its rows were written again.
const NamedBootProtocol& NamedBootPage();
size_t NamedBootPageRefreshes();

/// The item that opens the internet-access schedule.
EFI_STATUS StartScheduleItem();
/// The disk power switch's page. It starts after the Setup driver.
EFI_STATUS StartHddDozerPage();
/// The items that start the driver downloads and the copy of the support disc's drivers.
EFI_STATUS StartOnlineItems();

/// The item that boots a USB drive once, through the list popup of `PostManagerProtocol`.
EFI_STATUS StartUsbBootMenu();

/// Shows the form set that the variable `ShowFormSet` names, once, through `SendForm`.
void ShowRequestedFormSet();

}  // namespace foyer::reference
