#include <gmock/gmock.h>

#include "core/lib/ByteReader.h"
#include "core/lib/Hex.h"
#include "core/lib/String.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

std::u16string TextOf(const Result<String>& text) { return std::u16string(text->View()); }

TEST(Strings, NumbersEndAtTheFirstCharacterOutsideTheirBase) {
  EXPECT_EQ(StrToNumber(u"1F", NumberBase::Decimal), 1u);
  EXPECT_EQ(StrToNumber(u"1fA-", NumberBase::Hexadecimal), 0x1FAu);
  EXPECT_EQ(StrToNumber(u"-12", NumberBase::SignedDecimal), static_cast<uint64_t>(-12));
  EXPECT_EQ(StrToNumber(u"-12", NumberBase::Decimal), 0u);
}

TEST(Strings, FieldsAreNeverOverrun) {
  char16_t field[3] = {u'x', u'x', u'x'};
  StrnCopyPadded(field, u"abcd");
  EXPECT_EQ(std::u16string(FieldText(field)), u"abc");
  StrCpy(field, u"abcd");
  EXPECT_THAT(field, ElementsAre(u'a', u'b', 0));
  StrnCopyPadded(field, u"z");
  EXPECT_THAT(field, ElementsAre(u'z', 0, 0));
}

TEST(Strings, ValuesAreWrittenHighestByteFirstAndBytesInTheirOrder) {
  Machine pc;
  pc.StartFirmware();
  EXPECT_THAT(HexStringToBuffer(u"1234&WIDTH")->Span(), ElementsAre(0x34, 0x12));
  EXPECT_THAT(HexStringToBuffer(u"12c")->Span(), ElementsAre(0x2C, 0x01));
  EXPECT_TRUE(HexStringToBuffer(u"&")->empty());
  EXPECT_EQ(TextOf(ValueToConfigHex(Bytes{0x12, 0xAB})), u"AB12");
  EXPECT_EQ(TextOf(BufferToConfigHex(Bytes{0x12, 0xAB})), u"12ab");

  EXPECT_EQ(TextOf(StringToConfigHex(u"A\u4E2D")), u"00414e2d");
  EXPECT_EQ(TextOf(ConfigHexToString(u"00414E2d00&")), u"A\u4E2D");
  EXPECT_EQ(TextOf(ValueToConfigHex(Join({PackText(u"Jo"), Bytes(4)}))), u"004A006F");
}

TEST(Strings, AReadThatFailsConsumesNothing) {
  Machine pc;
  pc.StartFirmware();
  const Bytes bytes = Join({{7}, PackText(u"odd"), {'u', 0, 'n'}});
  ByteReader in(bytes, EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(*in.Read<uint8_t>(), 7);
  EXPECT_EQ(TextOf(in.ReadUcs2String()), u"odd");
  EXPECT_EQ(in.ReadUcs2String().Status(), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(in.Read<uint32_t>().Status(), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(in.Skip(SIZE_MAX), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(*in.ReadAsciiString(), "u");
  EXPECT_FALSE(in.ReadAsciiString());
  EXPECT_EQ(in.Remaining(), 1u);
}

}  // namespace
}  // namespace foyer::test
