// Compiles a board's form set into what is built into its firmware: the setup data and the default values.
#pragma once

#include "tools/forms/Forms.h"

namespace foyer::tools {

/// Variables take their indices from the order of the stores, and pages theirs, from 1 on, from the order of the forms.
/// A question outside its store, a goto to a missing form, and an id used twice are errors.
Bytes BuildSetupData(const FormSet& set, const std::vector<SpecialControlRecord>& specialControls = {});

struct VariableValue {
  std::u16string Name;
  EFI_GUID Vendor;
  uint32_t Attributes;
  Bytes Value;
};

/// The stores that have an initial value, with the defaults of one class written over it. Where a question has no
/// manufacturing default, its standard one serves.
std::vector<VariableValue> DefaultValues(const FormSet& set, EFI_DEFAULT_ID defaultClass);

/// A defaults image.
Bytes BuildNvarStore(const std::vector<VariableValue>& variables);

}  // namespace foyer::tools
