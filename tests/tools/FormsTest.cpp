/*
 * Exercises the form language from its bytes to its texts: the encoded package, the mistakes that
 * must be refused, the default values and the translations. Each test builds its own FormSet or
 * TextTable, so none depends on another. The translation test goes through Translate, which writes
 * a temporary file and reads it back, with Translated supplying a complete entry for one English
 * text.
 */
#include <functional>
#include <gmock/gmock.h>

#include "tools/forms/SetupDataWriter.h"

namespace foyer::tools {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;

// Matches a part of the message, so the words around it may change freely.
auto Fails(const std::string& message) { return ThrowsMessage<std::exception>(HasSubstr(message)); }

TEST(FormsLanguage, WritesStandardOpcodesWithStoresInFront) {
  FormSet set(Vendor, "Set");
  // The title, the prompts and the option share one text, so the same string token is expected
  // wherever it stands.
  const Block form = set.Form(0x21, "Set");
  // Declared after the form, yet expected ahead of it in the package.
  const VarStore store = set.BufferStore("D", Vendor, 4);
  const Item mode = form.OneOf("Set", store.At(2, 1)).Id(7).Interactive().Option("Set", 5);
  form.GrayOutIf(!(mode == 5) && mode < 0x100).Subtitle("Set");

  const Bytes package = set.FormsPackage();
  const Bytes tail = {
      0x24, 24,   0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55,  //
      0x55, 1,    0,    4,    0,    'D',  0,                                                                 // store
      0x01, 0x86, 0x21, 0,    2,    0,                                                                       // form
      0x05, 0x91, 2,    0,    3,    0,    7,    0,    1,    0,    2,    0,    0x04, 0x10, 0,    0xFF, 1,     // one-of
      0x09, 7,    2,    0,    0,    0,    5,    0x29, 2,                                                     // option
      0x19, 0x82, 0x12, 6,    7,    0,    5,    0,    0x17, 2,                    // condition
      0x40, 4,    7,    0,    0x43, 4,    0,    1,    0x33, 2,    0x15, 2,        //
      0x02, 7,    2,    0,    3,    0,    0,    0x29, 2,    0x29, 2,    0x29, 2,  // subtitle
  };
  // The package header takes 4 bytes and the form set's opcode 39, so the tail starts at byte 43.
  constexpr size_t Head = 4 + 39;
  // The 91 bytes of the tail make the length 43 + 91 = 134, which fits the first of its three
  // bytes. In the opcode's length, 0x80 is the bit that opens a scope.
  EXPECT_EQ(Bytes(package.begin(), package.begin() + 6),
            (Bytes{uint8_t(Head + tail.size()), 0, 0, 2, 0x0E, 0x80 + 39}));
  EXPECT_EQ(Bytes(package.begin() + Head, package.end()), tail);
}

TEST(FormsLanguage, MistakesInABoardsFormsFailTheBuild) {
  // Each case is a part of the expected message and the one mistake that causes it. At(3, 2) needs
  // bytes 3 and 4 of a store that ends at byte 3, and the second form 1 clashes with the one the
  // loop has made.
  const std::pair<const char*, std::function<void(FormSet&, Block, VarStore)>> mistakes[] = {
      {"no store holds", [](FormSet&, Block form, VarStore store) { form.Numeric("A", store.At(3, 2)); }},
      {"missing form 9", [](FormSet&, Block form, VarStore) { form.Goto("A", 9); }},
      {"two forms", [](FormSet& set, Block, VarStore) { set.Form(1, "Again"); }},
      {"two questions", [](FormSet&, Block form, VarStore) { form.Action("A").Id(form.Action("B").Id()); }},
      {"not a number", [](FormSet&, Block form, VarStore store) { form.OneOf("A", store.At(0, 3)); }},
  };
  for (const auto& [message, mistake] : mistakes) {
    FormSet set(Vendor, "Set");
    // The mistake and the build are run together, because some faults show at the call and others,
    // such as a link to a form that might still be added, when the set is complete.
    const auto build = [&] {
      mistake(set, set.Form(1, "Page"), set.BufferStore("Data", Vendor, 4));
      BuildSetupData(set);
    };
    EXPECT_THAT(build, Fails(message));
  }
}

TEST(FormsLanguage, ANewMachinesValuesAreTheDefaultsOverTheInitialBytes) {
  FormSet set(Vendor, "Set");
  // Five bytes of which three are given, so the last two start as zero.
  const VarStore store = set.BufferStore("Data", Vendor, 5).Initial({9, 9, 9});
  set.BufferStore("Theirs", Vendor, 1);
  const Block form = set.Form(1, "Page");
  form.Numeric("A", store.At(0, 1)).Default(1).Default(2, EFI_HII_DEFAULT_CLASS_MANUFACTURING);
  // Has no default, so its initial 9 stays.
  form.Numeric("B", store.At(1, 1));
  // Two bytes, low byte first: 0x0304 is stored as 4, 3. No manufacturing default is given, so the
  // standard one serves both classes.
  form.OneOf("C", store.At(2, 2)).Option("X", 0x0304, EFI_IFR_OPTION_DEFAULT);

  // The second store has neither defaults nor initial bytes and is left out.
  ASSERT_EQ(DefaultValues(set, EFI_HII_DEFAULT_CLASS_STANDARD).size(), 1u);
  EXPECT_EQ(DefaultValues(set, EFI_HII_DEFAULT_CLASS_STANDARD)[0].Value, (Bytes{1, 9, 4, 3, 0}));
  EXPECT_EQ(DefaultValues(set, EFI_HII_DEFAULT_CLASS_MANUFACTURING)[0].Value, (Bytes{2, 9, 4, 3, 0}));
}

StringTable Translate(const TextTable& texts, const std::string& file) {
  // The process id keeps test processes that run side by side out of each other's folder.
  const auto folder = std::filesystem::path(testing::TempDir()) / ("form-texts-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  WriteFile(folder / "Topic.txt", file);
  // A null pointer whose deleter still runs at the end of the scope, so the folder is removed even
  // when reading throws.
  const std::shared_ptr<void> cleanUp(nullptr, [&](void*) { std::filesystem::remove_all(folder); });
  return texts.Translate(ReadTranslations(folder));
}

std::string Translated(const std::string& english) {
  std::string lines = "en-US  " + english + "\n";
  // The first language is en-US, whose line is already written.
  for (const std::string_view code : std::span(Languages).subspan(1)) {
    lines += std::string(code) + " " + english + " in " + std::string(code) + "\n";
  }
  return lines;
}

TEST(FormsLanguage, EveryTextNeedsItsTranslations) {
  TextTable texts;
  // The indent is not part of the text to translate: the file has "Mode", and the two spaces are
  // put back in front of each translation.
  const EFI_STRING_ID indented = texts.Add(Prefixed("  ", "Mode"));
  const EFI_STRING_ID name = texts.Add(Verbatim("DisplayPort"));
  texts.Add("AHCI");
  const std::string mode = Translated("Mode");

  const StringTable table = Translate(texts, "# A comment.\n\n" + mode);
  EXPECT_EQ(table.Texts[4].at(indented), u"  Mode in de-DE");
  EXPECT_EQ(table.Texts[7].at(name), u"DisplayPort");

  EXPECT_THAT([&] { Translate(texts, ""); }, Fails("no translation of \"Mode\""));
  EXPECT_THAT([&] { Translate(texts, mode + Translated("Old")); }, Fails("no form uses \"Old\""));
  EXPECT_THAT([&] { Translate(texts, mode + mode); }, Fails("translated twice"));
  EXPECT_THAT([&] { Translate(texts, mode.substr(0, mode.find("ja-JP"))); }, Fails("expected a text in ja-JP"));
  // Languages have a fixed order without gaps, so the German line in second place is reported
  // where zh-chs was due.
  EXPECT_THAT([&] { Translate(texts, "en-US Mode\nde-DE Modus\n"); }, Fails("Topic.txt:2: expected a text in zh-chs"));
}

}  // namespace
}  // namespace foyer::tools
