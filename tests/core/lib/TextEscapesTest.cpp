/*
 * Checks the parsers for the two escape forms in UTF-16 text, ESC [ up to 'm' and ESC { up to '#',
 * and the function that removes both from a text. The parsers are called directly, without a
 * machine; the stripping test starts bare firmware first. Besides well-formed input, the cases pin
 * down where a parser must give up: at a length limit, at a NUL or at the end of the view.
 */
#include <gmock/gmock.h>

#include "core/lib/TextEscapes.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using namespace std::literals;
using testing::ElementsAre;

constexpr std::optional<uint8_t> None = std::nullopt;

TEST(TextEscapes, AColourEscapeKeepsItsFirstTwoNumbersAndTheLast) {
  struct Case {
    std::u16string_view Text;
    size_t Length;
    std::optional<uint8_t> First, Second, Last;
  };
  for (const Case& escape : {
           // An absent number stays empty, unlike a written 0, and a lone number counts as the
           // last. In the final case 12345678 is cut to its low byte, 78.
           Case{u"\x1B[m.", 3, None, None, None},
           Case{u"\x1B[0m", 4, None, None, 0},
           Case{u"\x1B[1;32mGreen", 7, 1, None, 32},
           Case{u"\x1B[1;37;44m", 10, 1, 37, 44},
           // The 'm' may stand no further than eight characters after the '['.
           Case{u"\x1B[12345678m", 11, None, None, static_cast<uint8_t>(12345678)},
       }) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(escape.Text)));
    const auto parsed = ParseColorEscape(escape.Text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Length, escape.Length);
    EXPECT_EQ(parsed->First, escape.First);
    EXPECT_EQ(parsed->Second, escape.Second);
    EXPECT_EQ(parsed->Last, escape.Last);
  }
}

TEST(TextEscapes, AnEscapeEndsWhereTheTextDoes) {
  // The sv suffix keeps what follows an embedded NUL in the view; without it, that case would be
  // just another cut-off text.
  for (const std::u16string_view text : {u"\x1B[123456789m"sv, u"\x1B[1;2"sv, u"\x1B[1\0m"sv, u"\x1B"sv, u"[1m"sv}) {
    EXPECT_FALSE(ParseColorEscape(text)) << testing::PrintToString(std::u16string(text));
  }
  for (const std::u16string_view text : {u"\x1B{p12"sv, u"\x1B{"sv, u"\x1B{p1\0#"sv, u"\x1B[p1#"sv}) {
    EXPECT_FALSE(ParseBraceEscape(text)) << testing::PrintToString(std::u16string(text));
  }
}

TEST(TextEscapes, ABraceEscapeHasACommandAndNumbers) {
  // The fourth field has 21 zeros, so its 23 characters end after the digits 12. Length still
  // counts the whole field and the '#'.
  const auto escape = ParseBraceEscape(u"\x1B{p120;7;x;000000000000000000000123456#rest");
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->Command, u'p');
  EXPECT_EQ(escape->Length, 39u);
  // A field is read up to its first non-digit, and no further than 23 characters.
  EXPECT_THAT(escape->Numbers, ElementsAre(120, 7, 0, 12));
  EXPECT_THAT(ParseBraceEscape(u"\x1B{c#")->Numbers, ElementsAre(0, 0, 0, 0));
}

TEST(TextEscapes, StrippingLeavesThePlainText) {
  Machine pc;
  pc.StartFirmware();
  const auto stripped = [](std::u16string_view text) { return std::u16string(StripColorEscapes(text)->View()); };
  EXPECT_EQ(stripped(u"\x1B[1;32m\x1B[44mGreen\x1B{p8#, \x1B[m plain"), u"Green,  plain");
  EXPECT_EQ(stripped(u"cut \x1B[1;3"), u"cut ");
  // In a list of texts, an unfinished escape ends at its text's NUL and the next text stays.
  EXPECT_EQ(stripped(u"a\x1B[1\0b"sv), u"a\0b"sv);
}

}  // namespace
}  // namespace foyer::test
