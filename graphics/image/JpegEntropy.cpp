/*
 * Turns the bytes of a scan into bits and builds the tables that turn codes into symbols. Unread
 * bits stand at the top of `bits_`, and refilling adds bytes below them. Codes of up to 9 bits are
 * looked up directly, longer ones are searched for length by length.
 */
#include "graphics/image/JpegEntropy.h"

#include <algorithm>

namespace foyer {

bool JpegBitStream::AtRestart() const {
  return hasRestarts_ && end_ - next_ >= 2 && next_[0] == 0xFF && (next_[1] & 0xF8) == 0xD0;
}

void JpegBitStream::Load() {
  // A count made negative by an overrun is not refilled, so the overrun stays visible.
  while (count_ >= 0 && count_ <= 56 && next_ != end_) {
    const uint8_t byte = *next_;
    if (byte == 0xFF) [[unlikely]] {
      if (end_ - next_ < 2 || AtRestart()) return;
      next_ += 2;
      if (next_[-1] != 0) continue;
    } else {
      ++next_;
    }
    bits_ |= uint64_t{byte} << (56 - count_);
    count_ += 8;
  }
}

bool JpegBitStream::AcceptRestart() {
  // Eight or more bits left are undecoded data, fewer are padding before the marker.
  if (Overrun() || count_ >= 8 || !AtRestart()) return false;
  next_ += 2;
  bits_ = 0;
  count_ = 0;
  return true;
}

EFI_STATUS JpegHuffmanTable::Read(ByteReader& in) {
  const ByteSpan counts = TRY(in.Take(LongestCode));
  size_t total = 0;
  for (const uint8_t count : counts) total += count;
  symbols_ = TRY(in.Take(total));
  std::ranges::fill(table_, 0);

  int32_t code = 0;
  int32_t position = 0;
  for (int length = 1; length <= LongestCode; ++length, code *= 2) {
    endCode_[length] = code + counts[length - 1];
    // With counts 0, 1, 5 the 3-bit codes start at 2 and their symbols at position 1, so the
    // offset is -1.
    symbolOffset_[length] = position - code;
    if (endCode_[length] > 1 << length) return EFI_UNSUPPORTED;
    for (; code < endCode_[length]; ++code, ++position) {
      const int spare = TableBits - length;
      if (spare >= 0) std::fill_n(table_ + (code << spare), 1 << spare, length << 8 | symbols_[position]);
    }
  }
  return EFI_SUCCESS;
}

uint16_t JpegHuffmanTable::FindLongCode(uint32_t bits) const {
  for (int length = TableBits + 1; length <= LongestCode; ++length) {
    const auto code = static_cast<int32_t>(bits >> (LongestCode - length));
    // Shorter codes are ruled out by now, so the first end above `code` settles the length.
    if (code < endCode_[length]) return static_cast<uint16_t>(length << 8 | symbols_[code + symbolOffset_[length]]);
  }
  return 0;
}

}  // namespace foyer
