// Undoing the filters that PNG applies to each row.
#pragma once

#include "core/lib/Memory.h"

namespace foyer {

/// How many bytes behind both rows must be readable: pixels are loaded a word at a time.
inline constexpr size_t PngRowSlack = 8;

/// `above` is the unfiltered row before, or zeros; `pixelBytes` is 1, 2, 3, 4 or 6. False for an unknown filter type.
bool PngUnfilterRow(uint8_t filterType, MutableByteSpan row, const uint8_t* above, size_t pixelBytes);

}  // namespace foyer
