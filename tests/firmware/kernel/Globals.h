// The globals of the driver, the reference board and FreeType, which Image.ld gathers into one range.
#pragma once

namespace foyer::test {

/// Gives them the values that they had when the process started, as loading the images again would.
void RestoreFirmwareGlobals();

}  // namespace foyer::test
