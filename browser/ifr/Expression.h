// Evaluating the postfix expressions of conditions, defaults and rules.
#pragma once

#include "browser/data/Records.h"
#include "browser/ifr/IfrValue.h"
#include "core/lib/String.h"

namespace foyer {

struct ExpressionResult {
  IfrValue Value;
  String Text;  ///< When the value is a string.

  bool IsTrue() const { return Value.IsScalar() && Value.Number != 0; }
};

/// The expression that follows a condition, a Rule or a Value; any other opener gives EFI_IFR_TYPE_OTHER. It ends at
/// the first opcode that is no operator, and must leave exactly one value. `control` gives it its strings, its page and
/// the meaning of This.
Result<ExpressionResult> EvaluateExpression(const ControlRecord& control, const IfrOpcode* opener);

/// The expression of a Read, a Write or a default's Value, on a standard form map. These know numbers, arithmetic,
/// comparisons, Conditional, Map, This, Get and Set, and pass over every other opcode. A remainder is undefined here,
/// and strings compare by their tokens alone. Nothing when the result is undefined.
std::optional<uint64_t> EvaluateConditionFast(const ControlRecord& control, const IfrOpcode* opener);

}  // namespace foyer
