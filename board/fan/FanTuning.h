// Windloft, the fan-curve editor: a full-page screen over setup that a board's form starts through
// `FanTuningProtocol`.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Runs the editor until the user leaves it. Answers why it could not start, or why its settings could not reach the
/// browser's pending `Setup`.
EFI_STATUS RunFanTuning();

/// Member of `HookEnterSetup`: offers `FanTuningProtocol` unless someone already does.
EFI_STATUS FanTuningHook();

}  // namespace foyer
