// Unpacking a whole raw DEFLATE stream from memory into memory, for the archives that the internet update receives.
#pragma once

#include "core/lib/Inflate.h"

namespace foyer {

/// On entry `*destLength` is the room in `dest` and `*sourceLength` the bytes in `source`. A result of 0 or below (an
/// `InflateResult`) gives the bytes written and consumed in them; a positive one leaves both alone. Without `dest`
/// nothing is written, and the output is only counted.
int32_t InflateRaw(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t* sourceLength);

}  // namespace foyer
