// The pending values of the board's five profile variables, packed into one record: for each of them that the browser
// knows, its 32-bit size, then its bytes. Profile variables and profile files both hold it.
#pragma once

#include "core/lib/Vector.h"

namespace foyer {

/// The passwords are packed as zeros.
Result<Buffer> PackUserDefaultData();

/// Checks the whole set against the variables before it changes anything: EFI_COMPROMISED_DATA when a size differs or
/// the set is cut short. Then it becomes the pending values, the current passwords stay, every interactive question
/// whose value it changed is called back, and the machine resets at the end of setup. Bytes behind the set are
/// ignored.
EFI_STATUS RestoreUserDefaultData(ByteSpan packed);

}  // namespace foyer
