// Which class shows which type of setup control.
#pragma once

#include "ui/UiControl.h"

namespace foyer {

template <typename Control>
Result<Owned<Control>> MakeControl(const ControlRecord& record) {
  auto control = TRY(Make<Control>());
  TRY(control->Initialize(record));
  return control;
}

/// An initialised control of the class that the map gives. EFI_UNSUPPORTED for a type that has no row.
Result<Owned<UiControl>> CreateControl(const ControlRecord& record);

}  // namespace foyer
