// Turning the defaults that controls carry into values.
#pragma once

#include "browser/data/Caches.h"

namespace foyer {

/// Writes one of a control's defaults into its field of a cache. A string's default is a token, and its text is
/// written.
EFI_STATUS WriteControlDefault(VariableCache& cache, const ControlRecord& control, ByteSpan value);

/// Evaluates the default of a control that has `ControlFlags::ExpressionDefault` and makes it the control's value; with
/// `asStandard` also its standard default.
EFI_STATUS LoadExpressionDefault(const ControlRecord& control, bool asStandard);

/// What a reset button does: the questions of its page take their defaults from one default store.
EFI_STATUS LoadDefaultStore(const ControlRecord& button, uint16_t store);

}  // namespace foyer
