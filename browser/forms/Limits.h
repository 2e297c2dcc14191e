// The list lengths at which the user is warned. The browser goes on after the warning.
#pragma once

#include <cstddef>

namespace foyer {

void CheckVariableLimit(size_t variables);
void CheckControlLimit(size_t controlsOnPage);

}  // namespace foyer
