// The screen and the keyboard for a password dialogue at power-on.
#pragma once

#include "core/lib/FunctionRef.h"

namespace foyer {

/// A hot key that is already waiting still counts; other keys typed ahead are dropped.
void RunPostPrompt(FunctionRef<void()> dialogue);

}  // namespace foyer
