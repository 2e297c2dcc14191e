// The driver, started once and kept running from one input to the next, for targets whose code needs its strings,
// its setup data or the board's drivers. Starting it takes a fifth of a second; an input then takes a millisecond.
#pragma once

#include "tests/firmware/Machine.h"

namespace foyer::test {

/// Starts the driver when no machine of this kind has power, and puts NVRAM back as the driver's entry left it, so
/// that no input sees the variables of the one before.
Machine& RunningDriver();

}  // namespace foyer::test
