// What the online features read from servers and archives: the driver lists, the escaping of what they ask for, and
// raw DEFLATE data.
#include <gmock/gmock.h>

#include "tests/firmware/Machine.h"
#include "tests/support/Deflate.h"
#include "update/net/DriverXml.h"
#include "update/net/HttpClient.h"
#include "update/net/RawInflate.h"

namespace foyer::test {
namespace {

// Owns its strings and compares by value, so that one matcher can check a whole list in order.
struct Entry {
  std::string Os, Size, Path;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const DriverList& list) {
  std::vector<Entry> entries;
  for (const DriverEntry& entry : list) {
    entries.push_back({std::string(entry.Os.View()), std::string(entry.Size.View()), std::string(entry.Path.View())});
  }
  return entries;
}

TEST(DriverXml, ReadsTheFilesOfEachGroupAndIgnoresMarkupInsideQuotes) {
  // The decoys each test one rule. "Files" begins like "File" but is another tag, and the Note
  // attribute holds a ">" and a "<File" that count as text while its quotes are open. Two separate
  // LAN groups must both add to the list.
  const std::string answer =
      "<Drivers><LAN><File OS=\"Windows 8\">x</File></LAN>"
      "<Files OS=\"decoy\">y</Files>"
      "<LAN Note=\"a > b <File OS=&quot;\"><File Size=\"12\" OS=\"Windows 7 64bit\">/lan/w7.zip</File></LAN>"
      "<sata><File OS=\"Windows 8\">/sata/f6.zip</File></sata></Drivers>";
  Machine pc;
  pc.StartFirmware();
  DriverList lan;
  EXPECT_EQ(ParseLanDriversXml(answer, lan), EFI_SUCCESS);
  // A File without a Size attribute still counts, with an empty size.
  EXPECT_THAT(Entries(lan),
              testing::ElementsAre(Entry{"Windows 8", "", "x"}, Entry{"Windows 7 64bit", "12", "/lan/w7.zip"}));
  DriverList sata;
  EXPECT_EQ(ParseControllerDriversXml("sata", answer, sata), EFI_SUCCESS);
  EXPECT_THAT(Entries(sata), testing::ElementsAre(Entry{"Windows 8", "", "/sata/f6.zip"}));
}

TEST(DriverXml, RefusesListsThatAreMissingBrokenOrEmpty) {
  Machine pc;
  pc.StartFirmware();
  // A group that is present but holds no file gives EFI_NOT_FOUND. A missing outer element, an
  // empty OS, an empty path or a quote that never closes makes the whole list invalid.
  const std::pair<const char*, EFI_STATUS> cases[] = {
      {"", EFI_INVALID_PARAMETER},
      {"<Drivers><LAN><File OS=\"W\">x</File></LAN>", EFI_INVALID_PARAMETER},
      {"<Drivers><LAN></LAN></Drivers>", EFI_NOT_FOUND},
      {"<Drivers><LAN><File OS=\"\">x</File></LAN></Drivers>", EFI_INVALID_PARAMETER},
      {"<Drivers><LAN><File OS=\"W\"></File></LAN></Drivers>", EFI_INVALID_PARAMETER},
      {"<Drivers><LAN><File OS=\"W>x</File></LAN></Drivers>", EFI_INVALID_PARAMETER},
  };
  for (const auto& [text, status] : cases) {
    DriverList list;
    EXPECT_EQ(ParseLanDriversXml(text, list), status) << text;
  }
}

TEST(DriverXml, TakesTheSupportFilesOfTheModelsOwnItem) {
  Machine pc;
  pc.StartFirmware();
  // The model name has to match as a whole but in either case: "MODEL1-X" is passed over and
  // "model1" is taken. Of the files in that item, Readme is left out.
  const std::string browser =
      "<SupportModel><Item Model=\"MODEL1-X\"><File Name=\"Config\">/wrong</File></Item>"
      "<Item Model=\"model1\"><File Name=\"Readme\">/skip</File><File Name=\"CD_Res2\">/cd</File>"
      "<File Name=\"setup_exe\">/setup.exe</File></Item></SupportModel>";
  DriverList list;
  EXPECT_EQ(ParseSupportModelXml(browser, "MODEL1", list), EFI_SUCCESS);
  EXPECT_THAT(Entries(list), testing::ElementsAre(Entry{"", "", "/cd"}, Entry{"", "", "/setup.exe"}));

  // The answers differ from those of the LAN list: an empty text is EFI_NOT_FOUND here, and an
  // item without files succeeds with an empty list.
  const std::pair<const char*, EFI_STATUS> cases[] = {
      {"", EFI_NOT_FOUND},
      {"<Item Model=\"MODEL1\"></Item>", EFI_INVALID_PARAMETER},
      {"<SupportModel><Item Model=\"OTHER\"></Item></SupportModel>", EFI_INVALID_PARAMETER},
      {"<SupportModel><Item><File Name=\"Config\">/c</File></Item></SupportModel>", EFI_INVALID_PARAMETER},
      {"<SupportModel><Item Model=\"MODEL1\"><File Name=\"\">/c</File></Item></SupportModel>", EFI_INVALID_PARAMETER},
      {"<SupportModel><Item Model=\"MODEL1\"><File Name=\"Config\"></File></Item></SupportModel>",
       EFI_INVALID_PARAMETER},
      {"<SupportModel><Item Model=\"MODEL1\"></Item></SupportModel>", EFI_SUCCESS},
  };
  for (const auto& [text, status] : cases) {
    DriverList none;
    EXPECT_EQ(ParseSupportModelXml(text, "MODEL1", none), status) << text;
  }
}

TEST(UrlEscape, EscapesSpacesPlusAndBracketsInLowerCaseAndRefusesWhatDoesNotFit) {
  std::array<char, 32> out{};
  EXPECT_EQ(UrlEscape(out, "A B+C(1)"), EFI_SUCCESS);
  EXPECT_STREQ(out.data(), "A%20B%2bC%281%29");
  // Four of the eight characters stay as they are and four grow to three each, so 4 + 12 = 16. The
  // length leaves out the terminator.
  EXPECT_EQ(UrlEscapedLength("A B+C(1)"), 16U);
  // Sixteen bytes hold the text but not its terminator. The call then leaves an empty string and
  // no half-escaped one.
  std::array<char, 16> tight{};
  EXPECT_EQ(UrlEscape(tight, "A B+C(1)"), EFI_BUFFER_TOO_SMALL);
  EXPECT_STREQ(tight.data(), "");
}

TEST(RawInflate, AnswersTheResultCodesAndLengthsOfTheUnpacker) {
  uint8_t out[16];
  // Both lengths go in as the room available and come back as what was written and read, so each
  // run gets fresh copies and returns all three results.
  const auto run = [&](std::vector<uint8_t> in, uint32_t room, uint8_t* dest) {
    uint32_t destLength = room;
    auto sourceLength = static_cast<uint32_t>(in.size());
    const int32_t result = InflateRaw(dest, &destLength, in.data(), &sourceLength);
    return std::tuple{result, destLength, sourceLength};
  };
  // A final stored block: the length 0, its complement 0xFFFF and no data, which makes five bytes
  // read and none written.
  EXPECT_EQ(run({0x01, 0x00, 0x00, 0xFF, 0xFF}, 16, out), std::tuple(0, 0U, 5U));
  // A stored block of 10 bytes, whose complement is 0xFFF5. With its 5 bytes of header it is 15
  // bytes long, so room for 9 is too little, and dropping the last byte cuts the input short.
  std::vector<uint8_t> ten = {0x01, 0x0A, 0x00, 0xF5, 0xFF};
  ten.resize(15, 'x');
  EXPECT_EQ(run(ten, 9, out), std::tuple(1, 9U, 15U)) << "both lengths stay as they were";
  EXPECT_EQ(run(std::vector(ten.begin(), ten.end() - 1), 16, out), std::tuple(2, 16U, 14U));
  // The low three bits are all set: a final block of type 3, which DEFLATE reserves, so the data
  // itself is invalid.
  EXPECT_EQ(run({0x07}, 16, out), std::tuple(-1, 0U, 1U));

  const std::vector<uint8_t> plain = MixedBytes(100'000);
  const std::vector<uint8_t> packed = Deflate(plain);
  EXPECT_EQ(run(packed, 0, nullptr), std::tuple(0, 100'000U, static_cast<uint32_t>(packed.size())))
      << "without a destination it only counts";
}

}  // namespace
}  // namespace foyer::test
