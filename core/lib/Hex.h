// The hexadecimal forms of values and names inside HII configuration strings.
#pragma once

#include "core/lib/String.h"

namespace foyer {

/// How many hexadecimal digits the text begins with.
size_t CountHexDigits(std::u16string_view text);

/// The leading digits as one little-endian number of (digits + 1) / 2 bytes.
Result<Buffer> HexStringToBuffer(std::u16string_view text);
/// One character for each leading group of four digits.
Result<String> ConfigHexToString(std::u16string_view text);

/// A little-endian number in upper-case digits, most significant first.
Result<String> BufferToHexString(ByteSpan number);
/// Up to 8 bytes are a number; more are a UCS-2 text, four upper-case digits for each character.
Result<String> ValueToConfigHex(ByteSpan value);
/// Four lower-case digits for each character.
Result<String> StringToConfigHex(std::u16string_view text);
/// Two lower-case digits for each byte, in memory order.
Result<String> BufferToConfigHex(ByteSpan bytes);

}  // namespace foyer
