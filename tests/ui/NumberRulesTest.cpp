/*
 * Checks how a number question's rules turn typed text into a stored value, a stored value into
 * text, and one value into the next. The rule sets at the top are shared by the tests and are
 * constant, so the order of the tests does not matter. Stored values are unsigned 64-bit numbers
 * that hold only the question's own width, so a negative one appears as its two's complement in
 * that width: -100 in one byte is 0x9C. Many cases sit where a careless sum would wrap round or
 * lose its upper bytes.
 */
#include <gtest/gtest.h>

#include "ui/controls/NumberRules.h"

namespace foyer::test {
namespace {

using enum NumberBase;

// Steps count from the minimum: 3, 8, 13 and so on up to 198. The maximum of 200 is not on a step
// and cannot be reached.
constexpr NumberRules Stepped = {.Base = Decimal, .Width = 1, .Minimum = 3, .Maximum = 200, .Step = 5};
constexpr NumberRules Offset = {.Base = SignedDecimal, .Width = 1, .Minimum = 0x9C, .Maximum = 100, .Step = 10};
constexpr NumberRules Address = {.Base = Hexadecimal, .Width = 2, .Maximum = 0xFFF0, .Step = 1};
// The maximum is odd and the steps are even, so the highest value that can be reached is one below
// it.
constexpr NumberRules Huge = {.Base = Decimal, .Width = 8, .Maximum = UINT64_MAX, .Step = 2};
constexpr NumberRules HugeSigned = {.Base = SignedDecimal, .Width = 8, .Minimum = 1ULL << 63, .Maximum = INT64_MAX};
constexpr NumberRules Volts = {
    .Base = Decimal, .Width = 2, .Maximum = 250, .Default = 120, .FixedDigits = 2, .HasAuto = true, .WarnAt = 110};
// 0xFE0C is -500 in two bytes, and is shown with three places as -0.500.
constexpr NumberRules VoltOffset = {
    .Base = SignedDecimal, .Width = 2, .Minimum = 0xFE0C, .Maximum = 500, .FixedDigits = 3, .WarnAt = 100};
constexpr NumberRules AutoAddress = {.Base = Hexadecimal, .Width = 1, .Maximum = 0xFF, .Default = 7, .HasAuto = true};

TEST(NumberRules, TypedTextBecomesAnAllowedValue) {
  const struct {
    const NumberRules& Rules;
    std::u16string_view Text;
    uint64_t Value;
    bool Adjusted = false;
  } cases[] = {
      {Stepped, u"15", 13},
      {Stepped, u"", 3},
      {Stepped, u"2", 3, true},
      {Stepped, u"259", 198, true},  // Not 3, which is its low byte.
      {Offset, u"-15", 0xEC},        // Down to -20, which is a step from -100.
      {Offset, u"+20", 20},
      {Offset, u"200", 100, true},  // Not -56.
      {Offset, u"-200", 0x9C, true},
      {Offset, u"-1-2", 0x9C},
      {Offset, u"-", 0x9C, true},
      {Offset, u"20-3", 20, true},
      {Address, u"AbC", 0xABC},
      {Address, u"1000f", 0xFFF0, true},
      {Huge, u"18446744073709551614", UINT64_MAX - 1},
      {Huge, u"18446744073709551620", UINT64_MAX - 1, true},  // Not 4.
      {HugeSigned, u"-9223372036854775808", 1ULL << 63},
      {HugeSigned, u"9223372036854775808", INT64_MAX, true},
      {Volts, u"1.5", 150},
      {Volts, u"2", 200},
      {Volts, u".057", 5},
      {Volts, u"auto", 120},
      {Volts, u"1x", 120},
      {VoltOffset, u"-0.05", 0xFFCE},
      {AutoAddress, u"a5", 0xA5},
      {AutoAddress, u"Auto", 7},
  };
  // 15 is 12 above the minimum of 3, which holds two whole steps of 5, so it becomes 13. Such
  // rounding down does not count as adjusting, but being brought into the range does: 259 goes to
  // 200 and then to 198. With two fixed digits, .057 loses its last digit and becomes 5.
  for (const auto& [rules, text, value, adjusted] : cases) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(rules.FromText(text).Value, value);
    EXPECT_EQ(rules.FromText(text).Adjusted, adjusted);
  }
}

TEST(NumberRules, ValuesAreShownInFull) {
  const std::tuple<const NumberRules&, uint64_t, std::u16string_view> cases[] = {
      {Stepped, 0, u"0"},
      {Offset, 0x9C, u"-100"},
      {Address, 0xABC, u"abc"},
      {Huge, UINT64_MAX, u"18446744073709551615"},
      {HugeSigned, 1ULL << 63, u"-9223372036854775808"},
      {Volts, 150, u"1.50"},
      {VoltOffset, 0xFFCE, u"-0.050"},
  };
  // One buffer serves all the cases, so each text is compared before the next is written.
  NumberRules::TextBuffer buffer;
  for (const auto& [rules, value, text] : cases) EXPECT_EQ(rules.ToText(value, buffer), text);

  // A form may ask for more places than there are digits.
  NumberRules absurd = HugeSigned;
  // The lowest 64-bit number has nineteen digits, and its positive counterpart does not fit into a
  // signed one. All its digits go behind the point, with no zeros to fill up the 200 places.
  absurd.FixedDigits = 200;
  EXPECT_EQ(absurd.ToText(1ULL << 63, buffer), u"-0.9223372036854775808");
}

TEST(NumberRules, StepsNeitherLeaveTheRangeNorWrap) {
  EXPECT_EQ(Stepped.StepUp(193), 198);
  // 198 and 5 make 203, which is above 200. There is no value then, rather than the maximum or a
  // start from the bottom.
  EXPECT_EQ(Stepped.StepUp(198), std::nullopt);
  EXPECT_EQ(Stepped.StepDown(3), std::nullopt);
  EXPECT_EQ(Offset.StepDown(0), 0xF6);
  EXPECT_EQ(Offset.StepDown(0x9C), std::nullopt);
  EXPECT_EQ(Huge.StepUp(UINT64_MAX - 1), std::nullopt);
  // 1 less 2 would wrap to the top of the 64-bit range, which this question's maximum would even
  // allow.
  EXPECT_EQ(Huge.StepDown(1), std::nullopt);
}

TEST(NumberRules, AStoredValueOutOfRangeStandsForTheDefault) {
  EXPECT_EQ(Volts.Effective(251), 120);
  EXPECT_EQ(Stepped.Effective(255), 3) << "the default is out of range too";
  // As a plain byte 0xFF is 255 and above the maximum of 100, but here it means -1 and is kept.
  EXPECT_EQ(Offset.Effective(0xFF), 0xFF);
}

TEST(NumberRules, WarnsFromTheThresholdOnButNotOfAutoOrOfNegativeValues) {
  EXPECT_FALSE(Volts.Warns(109));
  EXPECT_TRUE(Volts.Warns(110));
  // 120 is above the threshold of 110, but the default stands for Auto.
  EXPECT_FALSE(Volts.Warns(Volts.Default));
  // 0xFFCE would be far above 100 if it were read without its sign. It is -50.
  EXPECT_FALSE(VoltOffset.Warns(0xFFCE));
}

}  // namespace
}  // namespace foyer::test
