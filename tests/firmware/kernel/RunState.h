// Why the firmware has handed control back to the test.
#pragma once

#include <iosfwd>

namespace foyer::test {

/// `Hung` also fails the test: an hour of virtual time went by without the firmware asking for input.
enum class RunState { Off, Idle, Busy, Returned, Booted, Reset, Halted, Hung };

std::ostream& operator<<(std::ostream& out, RunState state);

}  // namespace foyer::test
