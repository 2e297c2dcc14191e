// Reading a control record, with its defaults, from the opcode of a statement or a question.
#pragma once

#include <optional>

#include "browser/data/Records.h"
#include "browser/ifr/Opcode.h"
#include "core/lib/Vector.h"

namespace foyer {

/// Nothing for an opcode that makes no record.
std::optional<ControlType> ControlTypeOf(const IfrOpcode* op);

/// Fills in what `control.Opcode` and its scope tell: tokens, ids, flags and the size of the defaults. Answers the
/// bytes that follow the record's head.
Result<Buffer> ParseQuestionOpcode(ControlRecord& control);

/// Of a checkbox in the setup data.
ControlType GetCheckboxControlType(const IfrOpcode* checkbox);

}  // namespace foyer
