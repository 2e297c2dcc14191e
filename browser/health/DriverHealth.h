// The drivers that report their health, the controllers of one of them, and what the user can do about each.
#pragma once

#include "core/lib/String.h"

namespace foyer {

/// A name and a state, or a null string.
String GetDriverHealthString(size_t driver);
String GetControllerHealthString(size_t node);

/// Lists the controllers and children of one driver, and publishes their number.
void RefreshDriverHealthList(size_t driver);
void FreeDriverHealthList();

/// Shows the controller's messages, and repairs, reconnects or reboots as its state asks. Answers the HII handle of the
/// forms in which it wants to be configured, or null.
EFI_HII_HANDLE ProcessDriverHealthEntry(size_t node);

}  // namespace foyer
