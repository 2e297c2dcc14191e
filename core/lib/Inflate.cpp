#include "core/lib/Inflate.h"

#include <algorithm>

namespace foyer {
namespace {

using enum InflateResult;

constexpr int LongestCode = 15;
constexpr size_t LiteralCodes = 286;
constexpr size_t FixedLiteralCodes = 288;
constexpr size_t DistanceCodes = 30;
constexpr int EndOfBlock = 256;

constexpr uint16_t LengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t CodeLengthOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

/// Bits, least significant first. Past the end it gives zeros and remembers the overrun.
class BitStream {
 public:
  explicit BitStream(ByteSpan bytes) : next_(bytes.data()), end_(next_ + bytes.size()) {}

  /// Makes 56 bits ready, which is enough for a length and a distance, or all that are left.
  void Refill() {
    if (end_ - next_ >= 8) [[likely]] {
      uint64_t word;
      __builtin_memcpy(&word, next_, sizeof(word));
      bits_ |= word << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      for (; count_ < 56 && next_ != end_; count_ += 8) bits_ |= uint64_t{*next_++} << count_;
    }
  }

  uint32_t Peek(int count) const { return static_cast<uint32_t>(bits_) & ((1U << count) - 1); }

  uint32_t Take(int count) {
    const uint32_t value = Peek(count);
    bits_ >>= count;
    count_ -= count;
    return value;
  }

  uint32_t Read(int count) {
    Refill();
    return Take(count);
  }

  bool Overrun() const { return count_ < 0; }

  /// The bytes of which no bit has been taken.
  ByteSpan WholeBytesLeft() const { return {next_ - std::max(count_, 0) / 8, end_}; }

 private:
  const uint8_t* next_;
  const uint8_t* end_;
  uint64_t bits_ = 0;
  int count_ = 0;
};

/// A canonical Huffman code. Short codes are looked up in a table, and the rare long ones are walked bit by bit.
class HuffmanCode {
 public:
  static constexpr int NoSymbol = 0xFFF;

  enum class Fit : uint8_t { Complete, SingleCode, Incomplete, OverSubscribed };

  /// A code without any symbol counts as complete.
  Fit Build(std::span<const uint8_t> lengths) {
    std::ranges::fill(counts_, 0);
    for (const uint8_t length : lengths) ++counts_[length];
    int unused = 1;
    for (int length = 1; length <= LongestCode; ++length) {
      unused = unused * 2 - counts_[length];
      if (unused < 0) return Fit::OverSubscribed;
    }
    SortSymbols(lengths);
    FillTable();
    const size_t codes = lengths.size() - counts_[0];
    return unused == 0 || codes == 0 ? Fit::Complete : codes == 1 ? Fit::SingleCode : Fit::Incomplete;
  }

  /// The stream must have been refilled.
  int Decode(BitStream& in) const {
    uint16_t entry = table_[in.Peek(TableBits)];
    if (entry == 0) [[unlikely]]
      entry = Walk(in.Peek(LongestCode));
    in.Take(entry & 15);
    return entry >> 4;
  }

 private:
  static constexpr int TableBits = 10;

  static uint16_t Entry(int symbol, int length) { return static_cast<uint16_t>(symbol << 4 | length); }

  void SortSymbols(std::span<const uint8_t> lengths) {
    uint16_t next[LongestCode + 1] = {};
    for (int length = 1; length < LongestCode; ++length) next[length + 1] = next[length] + counts_[length];
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) symbols_[next[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
  }

  void FillTable() {
    std::ranges::fill(table_, 0);
    const uint16_t* symbol = symbols_;
    uint16_t code = 0;
    for (int length = 1; length <= TableBits; ++length, code *= 2) {
      for (int i = 0; i < counts_[length]; ++i, ++code, ++symbol) {
        const size_t first = __builtin_bitreverse16(code) >> (16 - length);
        for (size_t at = first; at < std::size(table_); at += size_t{1} << length) table_[at] = Entry(*symbol, length);
      }
    }
  }

  uint16_t Walk(uint32_t bits) const {
    int beyondShorter = 0;
    int first = 0;
    for (int length = 1; length <= LongestCode; ++length, bits >>= 1) {
      beyondShorter = beyondShorter * 2 + static_cast<int>(bits & 1);
      if (beyondShorter < counts_[length]) return Entry(symbols_[first + beyondShorter], length);
      beyondShorter -= counts_[length];
      first += counts_[length];
    }
    return Entry(NoSymbol, LongestCode);
  }

  uint16_t counts_[LongestCode + 1];
  uint16_t symbols_[FixedLiteralCodes];
  uint16_t table_[1 << TableBits];
};

/// Copies by whole chunks where there is room to overshoot. A match may overlap what it writes.
void CopyMatch(uint8_t* to, size_t distance, size_t length, size_t room) {
  constexpr size_t Chunk = 16;
  size_t at = 0;
  if (distance < Chunk || room < length + Chunk) {
    // A short pattern also repeats at any multiple of its length, once that much of it stands.
    const size_t widened = distance < Chunk ? (Chunk / distance + 1) * distance : distance;
    const size_t bytewise = room < length + Chunk ? length : std::min(length, widened);
#pragma clang loop vectorize(disable) unroll(disable)
    for (; at < bytewise; ++at) to[at] = *(to + at - distance);
    distance = widened;
  }
  for (; at < length; at += Chunk) __builtin_memcpy(to + at, to + at - distance, Chunk);
}

class Inflater {
 public:
  Inflater(MutableByteSpan output, ByteSpan input, StoredBlocks stored)
      : in_(input), output_(output), lenient_(stored == StoredBlocks::Lenient) {}

  /// Decodes without writing, and only counts what would be written.
  static Inflater Counting(ByteSpan input) {
    Inflater counter({}, input, StoredBlocks::Checked);
    counter.counting_ = true;
    return counter;
  }

  InflateResult Run() {
    for (bool last = false; !last;) {
      last = in_.Read(1) != 0;
      const uint32_t type = in_.Take(2);
      if (in_.Overrun()) return InputEnded;
      const InflateResult result = type == 0   ? CopyStored()
                                   : type == 1 ? InflateFixed()
                                   : type == 2 ? InflateDynamic()
                                               : BadBlockType;
      if (in_.Overrun()) return InputEnded;
      if (result != Done) return result;
    }
    return Done;
  }

  size_t Written() const { return written_; }
  size_t Unread() const { return in_.WholeBytesLeft().size(); }

 private:
  InflateResult CopyStored() {
    in_ = BitStream(in_.WholeBytesLeft());
    const uint32_t length = in_.Read(16);
    const uint32_t complement = in_.Take(16);
    if ((length ^ complement) != 0xFFFF && !lenient_) return BadStoredLength;
    const ByteSpan rest = in_.WholeBytesLeft();
    if (in_.Overrun() || length > rest.size()) return InputEnded;
    if (counting_) {
      written_ += length;
    } else {
      if (length > output_.size() - written_ && !lenient_) return OutputFull;
      written_ += CopyBytes(output_.subspan(written_), rest.first(length));
    }
    in_ = BitStream(rest.subspan(length));
    return Done;
  }

  InflateResult InflateFixed() {
    if (!std::exchange(codesAreFixed_, true)) {
      uint8_t lengths[FixedLiteralCodes];
      for (size_t i = 0; i < FixedLiteralCodes; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
      literals_.Build(lengths);
      std::ranges::fill(lengths, 5);
      distances_.Build(std::span(lengths).first(DistanceCodes));
    }
    return InflateCodes();
  }

  InflateResult InflateDynamic() {
    codesAreFixed_ = false;
    const size_t literalCount = in_.Read(5) + 257;
    const size_t distanceCount = in_.Take(5) + 1;
    const size_t codeLengthCount = in_.Take(4) + 4;
    if (literalCount > LiteralCodes || distanceCount > DistanceCodes) return TooManyCodes;

    uint8_t codeLengths[std::size(CodeLengthOrder)] = {};
    for (size_t i = 0; i < codeLengthCount; ++i) codeLengths[CodeLengthOrder[i]] = static_cast<uint8_t>(in_.Read(3));
    if (literals_.Build(codeLengths) != HuffmanCode::Fit::Complete) return IncompleteCodeLengthCode;

    uint8_t storage[LiteralCodes + DistanceCodes];
    const std::span lengths(storage, literalCount + distanceCount);
    if (const InflateResult result = ReadLengths(literals_, lengths); result != Done) return result;
    if (literals_.Build(lengths.first(literalCount)) > HuffmanCode::Fit::SingleCode) return BadLiteralCode;
    if (distances_.Build(lengths.last(distanceCount)) > HuffmanCode::Fit::SingleCode) return BadDistanceCode;
    return InflateCodes();
  }

  InflateResult ReadLengths(const HuffmanCode& code, std::span<uint8_t> lengths) {
    for (size_t at = 0; at < lengths.size();) {
      in_.Refill();
      const int symbol = code.Decode(in_);
      if (symbol == HuffmanCode::NoSymbol) return BadSymbol;
      if (symbol == 16 && at == 0) return NothingToRepeat;
      const int length = symbol < 16 ? symbol : symbol == 16 ? lengths[at - 1] : 0;
      const size_t count = symbol < 16    ? 1
                           : symbol == 16 ? 3 + in_.Take(2)
                           : symbol == 17 ? 3 + in_.Take(3)
                                          : 11 + in_.Take(7);
      if (count > lengths.size() - at) return RepeatTooLong;
      std::ranges::fill(lengths.subspan(at, count), length);
      at += count;
    }
    return Done;
  }

  /// Works on copies of the stream and the position, which the compiler can then keep in registers.
  InflateResult InflateCodes() {
    if (counting_) return CountCodes();
    BitStream in = in_;
    uint8_t* out = output_.data() + written_;
    const InflateResult result = InflateCodes(in, output_, out);
    in_ = in;
    written_ = out - output_.data();
    return result;
  }

  [[gnu::always_inline]] InflateResult InflateCodes(BitStream& in, MutableByteSpan output, uint8_t*& out) const {
    for (uint8_t* const end = output.data() + output.size();;) {
      in.Refill();
      const int symbol = literals_.Decode(in);
      if (in.Overrun()) return InputEnded;
      if (symbol < EndOfBlock) {
        if (out == end) return OutputFull;
        *out++ = static_cast<uint8_t>(symbol);
        continue;
      }
      if (symbol == EndOfBlock) return Done;
      if (symbol >= static_cast<int>(LiteralCodes)) return BadSymbol;

      const int lengthCode = symbol - EndOfBlock - 1;
      const size_t length = LengthBase[lengthCode] + in.Take(LengthExtra[lengthCode]);
      const int distanceCode = distances_.Decode(in);
      if (distanceCode == HuffmanCode::NoSymbol) return BadSymbol;
      const size_t distance = DistanceBase[distanceCode] + in.Take(DistanceExtra[distanceCode]);
      if (in.Overrun()) return InputEnded;
      if (distance > static_cast<size_t>(out - output.data())) return DistanceTooFar;
      if (length > static_cast<size_t>(end - out)) return OutputFull;
      CopyMatch(out, distance, length, end - out);
      out += length;
    }
  }

  /// The decoding loop below without the writing, which need not be quick.
  InflateResult CountCodes() {
    for (;;) {
      in_.Refill();
      const int symbol = literals_.Decode(in_);
      if (in_.Overrun()) return InputEnded;
      if (symbol < EndOfBlock) {
        ++written_;
        continue;
      }
      if (symbol == EndOfBlock) return Done;
      if (symbol >= static_cast<int>(LiteralCodes)) return BadSymbol;
      const int lengthCode = symbol - EndOfBlock - 1;
      const size_t length = LengthBase[lengthCode] + in_.Take(LengthExtra[lengthCode]);
      const int distanceCode = distances_.Decode(in_);
      if (distanceCode == HuffmanCode::NoSymbol) return BadSymbol;
      const size_t distance = DistanceBase[distanceCode] + in_.Take(DistanceExtra[distanceCode]);
      if (in_.Overrun()) return InputEnded;
      if (distance > written_) return DistanceTooFar;
      written_ += length;
    }
  }

  BitStream in_;
  MutableByteSpan output_;
  size_t written_ = 0;
  bool lenient_;
  bool counting_ = false;
  bool codesAreFixed_ = false;
  HuffmanCode literals_;
  HuffmanCode distances_;
};

}  // namespace

Inflated InflateRaw(MutableByteSpan output, ByteSpan input, StoredBlocks stored) {
  Inflater inflater(output, input, stored);
  const InflateResult result = inflater.Run();
  return {result, inflater.Written(), input.size() - inflater.Unread()};
}

Inflated InflateCount(ByteSpan input) {
  Inflater counter = Inflater::Counting(input);
  const InflateResult result = counter.Run();
  return {result, counter.Written(), input.size() - counter.Unread()};
}

}  // namespace foyer
