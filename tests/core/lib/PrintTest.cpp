#include <gmock/gmock.h>

#include "core/lib/Debug.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

template <typename... Arguments>
std::string Printed(std::string_view format, const Arguments&... arguments) {
  char text[100];
  return {text, AsciiSPrint(text, format, arguments...)};
}

template <typename... Arguments>
std::u16string Printed(std::u16string_view format, const Arguments&... arguments) {
  char16_t text[100];
  return {text, UnicodeSPrint(text, format, arguments...)};
}

TEST(Print, NumbersAre32BitsWideUnlessAskedAndArePaddedBeforeTheSign) {
  const struct {
    const char* Format;
    int64_t Value;
    const char* Text;
  } cases[] = {
      {"%d", 0xFFFFFFFF, "-1"},
      {"%ld", 0xFFFFFFFF, "4294967295"},
      {"%li", INT64_MIN, "-9223372036854775808"},
      {"%05d", -42, "00-42"},
      {"% 4d", 7, "   7"},
      {"%08x", 0x1'0000'0ABC, "00000abc"},
      {"%lX", 0x1'0000'0ABC, "100000ABC"},
      {"%2p", 0xABC, "abc"},
      {"%5c", 0x141, "A"},
  };
  for (const auto& [format, value, text] : cases) EXPECT_EQ(Printed(format, value), text) << format;
  EXPECT_EQ(Printed("%0*d", 4, 12), "0012");
}

TEST(Print, DateAndTimeFieldsHaveAtLeastTwoDigits) {
  const struct {
    int32_t Number;
    std::u16string_view Text;
  } cases[] = {{0, u"00"}, {7, u"07"}, {10, u"10"}, {2024, u"2024"}, {-3, u"0-3"}, {INT32_MIN, u"0-2147483648"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(std::u16string_view(TwoDigitNumberText(number)), text) << number;
}

TEST(Print, TextsGuidsAndStatusesIgnoreTheWidth) {
  EXPECT_EQ(Printed(u"%5s|%a|%S", u"ab", "\xE9", "c"), u"ab|\uFFE9|c");
  EXPECT_EQ(Printed("%S", u"\u0141"), "A");
  EXPECT_EQ(Printed("%g", EFI_GLOBAL_VARIABLE), "8be4df61-93ca-11d2-aa0d-00e098032b8c");
  EXPECT_EQ(Printed(u"%40G", EFI_GLOBAL_VARIABLE), u"8BE4DF61-93CA-11D2-AA0D-00E098032B8C");
  EXPECT_EQ(Printed("%r %r", EFI_NOT_FOUND, EFI_END_OF_MEDIA), "EFI_NOT_FOUND EFI_END_OF_MEDIA");
  EXPECT_EQ(Printed("%r", 0x2000000000000001), "EFI_WARN_INTERRUPT_SOURCE_QUIESCED");
  EXPECT_EQ(Printed("%r", EFI_ERROR_BIT | 0x4A), "Status Code(4A)");
}

TEST(Print, AFaultyFormatReadsNothingThatItWasNotGiven) {
  EXPECT_EQ(Printed("%u%%%d", 5), "u%5");
  EXPECT_EQ(Printed(u"%p%d", 5), u"p5");
  EXPECT_EQ(Printed("100%"), "100");
  EXPECT_EQ(Printed(std::string_view("1%\0%d", 5), 2), "1");
  EXPECT_EQ(Printed(std::u16string_view(u"a\0b", 3)), u"a");
  EXPECT_EQ(Printed("%08l"), "");
  EXPECT_EQ(Printed("[%s][%g][%d]", 1, 2), "[][][]");
}

TEST(Print, OutputIsCutInFrontOfTheTerminatorWhateverIsBeingPrinted) {
  const std::u16string whole = u"abc  7EFI_SUCCESSx";
  for (size_t size = 1; size <= whole.size() + 2; ++size) {
    std::vector<char16_t> buffer(size, u'?');
    const size_t count = UnicodeSPrint(buffer, u"%s%3d%r%c", u"abc", 7, EFI_SUCCESS, u'x');
    EXPECT_EQ(buffer.data(), whole.substr(0, size - 1));
    EXPECT_EQ(count, std::min(size - 1, whole.size()));
  }
}

TEST(DebugOutput, AnOverlongMessageEndsInANotice) {
  Machine pc;
  pc.StartFirmware();
  DebugPrint("%s", std::string(2006, 'a').c_str());
  EXPECT_EQ(std::exchange(pc.StatusCodes.Log, {}), std::string(2006, 'a'));
  DebugPrint("%s", std::string(2007, 'a').c_str());
  EXPECT_EQ(pc.StatusCodes.Log, std::string(1978, 'a') + "... DEBUG BUFFER OVERFLOW!!!\n");
}

TEST(DebugOutput, TheStatusCodeServiceMayArriveLate) {
  Machine pc;
  pc.StartFirmware();
  EFI_HANDLE handle = LocateHandles(EFI_STATUS_CODE_PROTOCOL::Guid).ValueOr()[0];
  const auto& service = *LocateProtocol<EFI_STATUS_CODE_PROTOCOL>();
  UninstallProtocol(service, handle);
  EXPECT_EQ(ReportStatusCodeEx(StatusCodeType::Progress, 0x8101), EFI_NOT_FOUND);

  ASSERT_TRUE(InstallProtocol(service));
  EXPECT_EQ(ReportStatusCodeEx(StatusCodeType::Progress, 0x8101), EFI_SUCCESS);
  EXPECT_EQ(pc.StatusCodes.Count(0x8101), 1u);
}

}  // namespace
}  // namespace foyer::test
