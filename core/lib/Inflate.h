// The decoder of raw DEFLATE data (RFC 1951) under both PNG and ZIP. It allocates nothing.
#pragma once

#include "core/lib/Memory.h"

namespace foyer {

enum class InflateResult : int32_t {
  Done = 0,
  OutputFull = 1,
  InputEnded = 2,
  BadBlockType = -1,
  BadStoredLength = -2,
  TooManyCodes = -3,
  IncompleteCodeLengthCode = -4,
  NothingToRepeat = -5,
  RepeatTooLong = -6,
  BadLiteralCode = -7,
  BadDistanceCode = -8,
  BadSymbol = -9,
  DistanceTooFar = -10,
};

enum class StoredBlocks : uint8_t {
  Checked,
  /// As pictures are read: the length's complement is not compared, and bytes that find no room are dropped.
  Lenient,
};

struct Inflated {
  InflateResult Result;
  /// Output beyond `Written` may have been scribbled on.
  size_t Written;
  size_t Consumed;
};

Inflated InflateRaw(MutableByteSpan output, ByteSpan input, StoredBlocks stored = StoredBlocks::Checked);

/// Decodes without writing anything: `Written` is the size that the data unpacks to. `OutputFull` never comes.
Inflated InflateCount(ByteSpan input);

}  // namespace foyer
