// The Huffman-coded data of a JPEG scan.
#pragma once

#include "core/lib/ByteReader.h"

namespace foyer {

/// Bits, most significant first, without the stuffing and the markers between them. Past the end of the data, or of a
/// restart interval, it gives zeros and remembers the overrun.
class JpegBitStream {
 public:
  JpegBitStream(ByteSpan bytes, bool hasRestarts)
      : next_(bytes.data()), end_(next_ + bytes.size()), hasRestarts_(hasRestarts) {}

  /// Makes 32 bits ready, which is enough for a code and its value, or all that are left.
  void Refill() {
    if (count_ < 32) Load();
  }

  /// Up to 16 bits.
  uint32_t Peek(int count) const { return static_cast<uint32_t>(bits_ >> 32 >> (32 - count)); }

  uint32_t Take(int count) {
    const uint32_t value = Peek(count);
    bits_ <<= count;
    count_ -= count;
    return value;
  }

  bool Overrun() const { return count_ < 0; }

  /// Steps over a restart marker, if one comes next.
  bool AcceptRestart();

 private:
  void Load();
  bool AtRestart() const;

  const uint8_t* next_;
  const uint8_t* end_;
  bool hasRestarts_;
  uint64_t bits_ = 0;
  int count_ = 0;
};

class JpegHuffmanTable {
 public:
  static constexpr int NoSymbol = -1;

  /// Reads the 16 counts and the symbols.
  EFI_STATUS Read(ByteReader& in);
  bool IsLoaded() const { return !symbols_.empty(); }

  /// The stream must have been refilled.
  int Decode(JpegBitStream& in) const {
    uint16_t entry = table_[in.Peek(TableBits)];
    if (entry == 0) entry = FindLongCode(in.Peek(LongestCode));
    in.Take(entry >> 8);
    return entry != 0 ? entry & 0xFF : NoSymbol;
  }

 private:
  static constexpr int LongestCode = 16;
  static constexpr int TableBits = 9;

  uint16_t FindLongCode(uint32_t bits) const;

  ByteSpan symbols_;
  /// For each length: the first code beyond those of that length, and what takes a code to its symbol's position.
  int32_t endCode_[LongestCode + 1] = {};
  int32_t symbolOffset_[LongestCode + 1] = {};
  /// The length in the high byte and the symbol in the low one, or 0.
  uint16_t table_[1 << TableBits] = {};
};

}  // namespace foyer
