// One-ofs whose options come from live lists. Each builder points the control at new opcodes, which the caller keeps.
#pragma once

#include "browser/data/Records.h"
#include "core/boot/BootOptions.h"

struct EFI_IFR_QUESTION_HEADER;

namespace foyer {

/// Every visible boot or driver option, and "Disabled", for one position of its order.
Result<Buffer> BuildOrderOptions(ControlRecord& control, OptionKind kind, size_t position);
/// The devices of the chosen legacy group, and "Disabled", for one position in that group.
Result<Buffer> BuildBbsPriorityOptions(ControlRecord& control, size_t position);
/// The platform's languages, each under its own name. The control moves to the driver's own strings.
Result<Buffer> BuildLanguageOneOf(ControlRecord& control);

/// Counts the visible legacy options from 0. Null when there are fewer.
BootOption* FindLegacyGroupOption(size_t number);

/// The header of a control's question, inside the opcodes that were made for the control.
EFI_IFR_QUESTION_HEADER& QuestionIn(Buffer& opcodes, const ControlRecord& control);

}  // namespace foyer
