/*
 * Checks raw inflating against streams packed by zlib and against corrupt ones spelled out bit by
 * bit. The first test covers round trips and short buffers, the second the name given to each kind
 * of damage.
 */
#include <gtest/gtest.h>

#include "core/lib/Inflate.h"
#include "tests/support/Deflate.h"

namespace foyer::test {
namespace {

using enum InflateResult;

TEST(Inflate, UndoesEveryKindOfBlockAndKnowsWhenEitherSideRunsOut) {
  const std::vector<uint8_t> plain = MixedBytes(500'000);
  // Level 0 makes stored blocks, Z_FIXED uses the fixed codes, and Z_HUFFMAN_ONLY leaves out
  // matches.
  for (const auto [level, strategy] :
       {std::pair{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY}, {6, Z_HUFFMAN_ONLY}}) {
    std::vector<uint8_t> packed = Deflate(plain, level, strategy);
    const size_t size = packed.size();
    // Bytes after the end of the stream must not be consumed, so Consumed is compared with the
    // size before the padding.
    packed.resize(size + 20, 0xAA);
    std::vector<uint8_t> output(plain.size());

    const Inflated inflated = InflateRaw(output, packed);
    EXPECT_EQ(inflated.Result, Done);
    EXPECT_EQ(inflated.Written, plain.size());
    EXPECT_EQ(inflated.Consumed, size);
    EXPECT_TRUE(output == plain);

    EXPECT_EQ(InflateRaw(std::span(output).subspan(1), packed).Result, OutputFull);
    for (const size_t cut : {size_t{0}, size_t{3}, size_t{20}, size / 2, size - 1}) {
      EXPECT_EQ(InflateRaw(output, std::vector(packed.begin(), packed.begin() + cut)).Result, InputEnded) << cut;
    }
  }
}

/// Packs bits in the order in which they are written, ignoring blanks, and pads generously with zeros.
std::vector<uint8_t> Bits(const std::string& text) {
  std::vector<uint8_t> bytes(text.size() / 8 + 64);
  size_t at = 0;
  for (const char bit : text) {
    // The first character goes to the lowest bit: "1 11" becomes 0x07. Both the store and the step
    // forward belong to the condition, so a blank takes no room.
    if (bit != ' ') bytes[at / 8] |= (bit == '1') << at % 8, ++at;
  }
  return bytes;
}

TEST(Inflate, NamesWhatIsWrongWithCorruptData) {
  // A last dynamic block with 257 + 1 lengths, then the lengths of the code-length symbols 16, 17, 18, 0 and so on.
  const std::string dynamic = "1 01 00000 00000 ";
  // Gives one-bit codes to two symbols: 0 stands for a length of 1, and 1 for a run of 11 zeros
  // plus the next seven bits, lowest first. In the BadLiteralCode case, three ones and runs of 138
  // and 117 zeros fill the 258 lengths, and three one-bit codes are one too many.
  const std::string onesAndZeroRuns = "0111 000 000 100 000 000 000 000 000 000 000 000 000 000 000 000 000 000 100 ";
  const std::pair<InflateResult, std::string> cases[] = {
      {BadBlockType, "1 11"},
      {BadStoredLength, "1 00 00000 1000000000000000 0000000000000000"},
      {TooManyCodes, "1 01 01111 00000 0000"},
      {IncompleteCodeLengthCode, dynamic + "0000 100 000 000 000"},
      {NothingToRepeat, dynamic + "0000 100 100 000 000  0"},
      {RepeatTooLong, dynamic + "0000 000 100 100 000  1 1111111  1 1111111"},
      {BadLiteralCode, dynamic + onesAndZeroRuns + "0 0 0  1 1111111  1 0101011"},
      {BadDistanceCode, "1 01 00000 01000 " + onesAndZeroRuns + "1 1111111  1 1101011  0  0 0 0"},
      {BadSymbol, "1 10 11000110"},
      {BadSymbol, "1 10 00110000 0000001 11110"},
      {DistanceTooFar, "1 10 00110000 0000001 00001"},
  };
  uint8_t output[64];
  for (const auto& [result, bits] : cases) EXPECT_EQ(InflateRaw(output, Bits(bits)).Result, result) << bits;
}

}  // namespace
}  // namespace foyer::test
