// The form set of the case-lighting driver.
#pragma once

#include "tools/forms/Forms.h"

namespace foyer::reference {

struct LightingForms : tools::FormSet {
  /// After a scan it lists the strips that were found.
  explicit LightingForms(bool scanned);

  /// The reading of the strips' temperature, which the driver rewrites.
  EFI_STRING_ID TemperatureToken = 0;
};

}  // namespace foyer::reference
