/*
 * Checks how a folder of string files, one for each language, becomes a StringTable, and which
 * faults stop it. Both tests go through Compile, which writes the files, reads them back and
 * removes them.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include "tools/common/StringTable.h"

namespace foyer::tools {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

/// Every language has the same `english` lines, but for German.
StringTable Compile(const std::string& english, const std::string& german) {
  const std::filesystem::path folder = testing::TempDir() + "strings-" + std::to_string(getpid());
  for (const std::string_view language : Languages) {
    WriteFile(folder / (std::string(language) + ".txt"), language == "de-DE" ? german : english);
  }
  // The deleter runs on a null pointer too, so the folder goes even when reading throws.
  const std::shared_ptr<void> remove(nullptr, [&](void*) { std::filesystem::remove_all(folder); });
  // Tokens without a fixed number are counted from 100.
  return ReadStringTable(folder, 100);
}

TEST(StringFiles, KeepFixedTokensAndNumberTheRest) {
  // Free comes first in the file yet gets 100, as Fixed has claimed 20. The German file repeats no
  // number and has another order, so strings are matched by name.
  const StringTable table =
      Compile("# note\nFree \"a\"\nFixed = 20 \"%d \\\"b\\\"\\r\\n\"", "Fixed \"ä %d\\x0021\"\nFree \"한\"");
  EXPECT_EQ(table.Tokens, (std::map<std::string, EFI_STRING_ID>{{"Fixed", 20}, {"Free", 100}}));
  EXPECT_EQ(table.Texts[0], (TextsByToken{{20, u"%d \"b\"\r\n"}, {100, u"a"}}));
  EXPECT_EQ(table.Texts[4], (TextsByToken{{20, u"ä %d!"}, {100, u"한"}}));
}

TEST(StringFiles, WithAFaultFailTheBuild) {
  // English text, German text and complaint. The bytes ED A0 80 encode the surrogate D800, and the
  // emoji lies beyond 16 bits, so UCS-2 holds neither. Print conversions must agree in order and
  // in flags.
  const std::array<const char*, 3> cases[] = {
      {"Two-Words \"a\"", "Two-Words \"a\"", "is not a name"},
      {"A \"\\x00g0\"", "A \"a\"", "unknown escape"},
      {"A \"a\"", "A \"\xC3\x41\"", "not UTF-8"},
      {"A \"a\"", "A \"\xED\xA0\x80\"", "not UCS-2"},
      {"A \"a\"\nB \"b\"", "A \"a\"", "de-DE.txt: B is not translated"},
      {"A \"a\"", "A \"a\"\nB \"b\"", "de-DE.txt:2: B is not a string"},
      {"A \"%s %d\"", "A \"%d %s\"", "other print conversions"},
      {"A \"%02d\"", "A \"%d\"", "other print conversions"},
      {"A = 5 \"a\"\nB = 5 \"b\"", "", "token of another string"},
      {"A \"a\"", "A \"😀\"", "not UCS-2"},
  };
  for (const auto& [english, german, complaint] : cases) {
    EXPECT_THAT([&] { Compile(english, german); }, ThrowsMessage<std::runtime_error>(HasSubstr(complaint)));
  }
}

}  // namespace
}  // namespace foyer::tools
