// Whether a control is shown, and the checks that keep the user from leaving a page or from saving.
#pragma once

#include "browser/data/SetupLists.h"

namespace foyer {

enum class ConditionResult : uint8_t { Normal = 0, Suppressed = 1, GrayedOut = 3, Inconsistent = 4, NoSubmit = 5 };

/// Evaluated anew each time: a question's Read and Write expressions run here, and they change values.
ConditionResult CheckControlCondition(const ControlRecord& control);

/// Each is true when a check fails. Its message has been shown then.
bool CheckInconsistency(const PageRecord& page);
bool CheckNoSubmit();

}  // namespace foyer
