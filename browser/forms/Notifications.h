// What drivers announce while setup runs: changes to their forms, and questions to be refreshed. A notification can
// interrupt the browser anywhere, so it only takes note, and the setup flow acts on it between two actions.
#pragma once

#include "browser/data/SetupLists.h"

namespace foyer {

enum class FormSetChange : uint8_t { New, Updated, Removed };

struct HiiNotification {
  EFI_HII_HANDLE HiiHandle;
  FormSetChange Change;
};

EFI_STATUS RegisterPackageNotifications();
/// Also drops those that wait.
void UnregisterPackageNotifications();
/// One for each package list, saying what all its changes come to, in the order in which they began.
Vector<HiiNotification> TakeHiiNotifications();

/// For each control of the page that names a refresh event group.
EFI_STATUS RegisterRefreshEvents(const PageRecord& page);
void CloseRefreshEventsOf(EFI_HII_HANDLE handle);

}  // namespace foyer
