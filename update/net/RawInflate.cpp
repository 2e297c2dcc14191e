#include "update/net/RawInflate.h"

namespace foyer {

int32_t InflateRaw(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t* sourceLength) {
  if (destLength == nullptr || sourceLength == nullptr || (source == nullptr && *sourceLength != 0)) {
    return static_cast<int32_t>(InflateResult::InputEnded);
  }
  const ByteSpan input(source, *sourceLength);
  const Inflated inflated =
      dest != nullptr ? InflateRaw(MutableByteSpan(dest, *destLength), input) : InflateCount(input);
  // Only counting can reach so far, and the count would not fit.
  if (inflated.Written > UINT32_MAX) return static_cast<int32_t>(InflateResult::OutputFull);
  const auto result = static_cast<int32_t>(inflated.Result);
  if (result <= 0) {
    *destLength = static_cast<uint32_t>(inflated.Written);
    *sourceLength = static_cast<uint32_t>(inflated.Consumed);
  }
  return result;
}

}  // namespace foyer
