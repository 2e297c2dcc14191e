#include <gmock/gmock.h>

#include "core/lib/HiiString.h"
#include "core/lib/Language.h"
#include "platform/uefi/HiiDatabase.h"
#include "platform/uefi/HiiString.h"
#include "tests/firmware/Machine.h"
#include "tests/firmware/hii/StringPackage.h"

namespace foyer::test {
namespace {

TEST(Languages, TheMatcherForReadingIsLaxerThanTheOneForWriting) {
  const struct {
    std::string_view Supported, Wanted, ForWriting, ForReading;
  } cases[] = {
      {"en-US;zh-chs;zh-cht", "zh-cht", "zh-cht", "zh-cht"},
      {"en-US;fr-FR", "fr", "fr-FR", "fr-FR"},
      {";de-DE;en-US;en-AU", "en-GB", "en-US", "en-AU"},
      {"en-US;zh-chs", "zh-cht", "zh-chs", "zh-chs"},
      {"en-US;es-ES", "et-EE", "", ""},
      {"en-US;de-DE", "de-DE;en-US", "de-DE", "de-DE"},
      {"en-US", "", "", ""},
  };
  for (const auto& [supported, wanted, forWriting, forReading] : cases) {
    EXPECT_EQ(MatchBestLanguage(supported, {wanted}), forWriting) << wanted;
    EXPECT_EQ(GetBestLanguage(supported, {wanted}), forReading) << wanted;
  }
}

class HiiStrings : public testing::Test {
 protected:
  static constexpr EFI_STRING_ID Everywhere = 1, OnlyFrench = 2, Long = 3;

  void SetUp() override {
    pc.Nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, Pack("de-DE"));
    pc.StartFirmware();
    ASSERT_EQ(HiiLibInit(), EFI_SUCCESS);
    const Bytes packages = Join({
        StringPackage{"fr-FR", {u"oui", u"seul"}}.Serialise(),
        StringPackage{"en-US", {u"yes", std::nullopt, std::u16string(128, u'x')}}.Serialise(),
        StringPackage{"de-DE", {u"ja"}}.Serialise(),
    });
    const Bytes list = Join({Pack(EFI_HII_PACKAGE_LIST_HEADER{
                                 {}, static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + packages.size())}),
                             packages});
    gHii.Database->NewPackageList(gHii.Database, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list.data()),
                                  nullptr, &handle);
  }

  std::u16string Text(EFI_STRING_ID token, std::string_view language = {}) const {
    return HiiGetString(handle, token, language).CStr();
  }

  static void OfferLanguages(std::initializer_list<std::string_view> codes) {
    for (const auto code : codes) ASSERT_EQ(gPlatformLanguages.Append({*AsciiString::Copy(code)}), EFI_SUCCESS);
  }

  Machine pc;
  EFI_HII_HANDLE handle = nullptr;
};

TEST_F(HiiStrings, AreReadInTheNearestLanguageThatHasThem) {
  EXPECT_EQ(Text(Everywhere), u"ja");
  EXPECT_EQ(Text(Everywhere, "fr"), u"oui");
  EXPECT_EQ(Text(Everywhere, "ko-KR"), u"ja");
  EXPECT_EQ(Text(OnlyFrench), u"seul");
  EXPECT_EQ(Text(Long), std::u16string(128, u'x'));
  SetCurrentLanguage("en-US");
  EXPECT_EQ(Text(Everywhere), u"yes");

  EXPECT_TRUE(HiiGetString(handle, 99).IsNull());
  EXPECT_TRUE(HiiGetString(nullptr, Everywhere).IsNull());
  EXPECT_FALSE(HiiGetString(handle, 0).IsNull());
  EXPECT_EQ(pc.Pool.LeaksSince(0), "");
}

TEST_F(HiiStrings, AreWrittenInOneLanguageOrInAll) {
  EXPECT_EQ(HiiSetStringForLanguage(handle, Everywhere, "fr-CA", u"ouais"), Everywhere);
  EXPECT_EQ(Text(Everywhere, "fr-FR"), u"ouais");
  EXPECT_EQ(Text(Everywhere, "en-US"), u"yes");
  EXPECT_EQ(HiiSetStringForLanguage(handle, Everywhere, "ko-KR", u"ne"), NoString);

  OfferLanguages({"en-US", "de-DE", "fr-FR"});
  const EFI_STRING_ID token = NewStringAllLanguages(handle, u"new");
  for (const auto* language : {"en-US", "de-DE", "fr-FR"}) EXPECT_EQ(Text(token, language), u"new") << language;
}

TEST_F(HiiStrings, AddingEndsEvenWhenNoLanguageTakesAnothersToken) {
  OfferLanguages({"en-US", "de-DE", "fr-FR"});
  gHii.Strings->SetString = [](auto*, EFI_HII_HANDLE, EFI_STRING_ID, const CHAR8*, const CHAR16*, auto*) {
    return EFI_NOT_FOUND;
  };
  EXPECT_EQ(Text(NewStringAllLanguages(handle, u"new"), "en-US"), u"new");
}

TEST_F(HiiStrings, AReusableTokenIsMadeOnce) {
  ReusableToken clock;
  const EFI_STRING_ID token = clock.Set(u"12:00", handle);
  EXPECT_EQ(clock.Set(u"12:01", handle), token);
  EXPECT_EQ(Text(token, "fr-FR"), u"12:01");
  EXPECT_EQ(Text(token), u"12:01");
}

}  // namespace
}  // namespace foyer::test
