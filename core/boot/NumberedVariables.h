// Finding the variables whose names are a word and four hexadecimal digits, such as `Boot0001`.
#pragma once

#include "core/lib/FunctionRef.h"
#include "core/lib/String.h"

namespace foyer {

/// Visits the value of each such global variable, each number once, in the order in which the firmware lists them.
/// Case does not matter in the name. An error, also one of `visit`, means that some were missed.
EFI_STATUS ForEachNumberedVariable(std::u16string_view word,
                                   FunctionRef<EFI_STATUS(uint16_t number, ByteSpan value)> visit);

}  // namespace foyer
