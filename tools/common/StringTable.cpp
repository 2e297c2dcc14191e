#include "tools/common/StringTable.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/uefi/Hii.h"

namespace foyer::tools {
namespace {

struct Entry {
  std::string Where;
  std::string Name;
  EFI_STRING_ID FixedToken = 0;
  std::u16string Text;
};

[[noreturn]] void Refuse(const Entry& entry, const std::string& why) {
  throw std::runtime_error(entry.Where + ": " + entry.Name + " " + why);
}

bool IsHex(std::u16string_view digits) {
  return digits.size() == 4 && digits.find_first_not_of(u"0123456789abcdefABCDEF") == std::u16string_view::npos;
}

/// Names become the enumerators of the token header.
bool IsIdentifier(std::string_view name) {
  constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  return !name.empty() && Letters.contains(name[0]) && std::ranges::all_of(name, [&](char character) {
    return Letters.contains(character) || (character >= '0' && character <= '9');
  });
}

std::u16string Unescape(const Entry& entry, std::u16string_view text) {
  constexpr std::u16string_view Letters = u"nrt\"\\";
  constexpr std::u16string_view Meanings = u"\n\r\t\"\\";
  std::u16string plain;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != u'\\') {
      plain += text[at];
    } else if (++at < text.size() && Letters.contains(text[at])) {
      plain += Meanings[Letters.find(text[at])];
    } else if (const auto digits = text.substr(at + 1, 4); text[at] == u'x' && IsHex(digits)) {
      plain += static_cast<char16_t>(std::stoul(ToUtf8(digits), nullptr, 16));
      at += 4;
    } else {
      Refuse(entry, "has an unknown escape");
    }
  }
  return plain;
}

Entry ParseLine(const std::string& where, const std::string& line) {
  Entry entry{where};
  const size_t open = line.find('"');
  const size_t close = line.rfind('"');
  std::istringstream head(line.substr(0, open));
  head >> entry.Name;
  if (!IsIdentifier(entry.Name)) Refuse(entry, "is not a name of letters, digits and '_'");
  if (open == close) Refuse(entry, "has no text in quotes");
  if (std::string equals; head >> equals && (equals != "=" || !(head >> entry.FixedToken))) {
    Refuse(entry, "is followed by neither a token nor a text");
  }
  entry.Text = Unescape(entry, FromUtf8(line.substr(open + 1, close - open - 1)));
  return entry;
}

std::vector<Entry> ReadEntries(const std::filesystem::path& file) {
  std::vector<Entry> entries;
  size_t number = 0;
  for (const std::string& line : ReadLines(file)) {
    const std::string where = file.string() + ":" + std::to_string(++number);
    if (!line.empty() && line[0] != '#') entries.push_back(ParseLine(where, line));
  }
  return entries;
}

/// The text's print conversions, in order.
std::u16string Conversions(std::u16string_view text) {
  std::u16string conversions;
  for (size_t at = text.find(u'%'); at < text.size(); at = text.find(u'%', at + 1)) {
    const size_t start = at;
    at = text.find_first_not_of(u"0123456789*l", at + 1);
    if (at >= text.size()) break;
    if (std::u16string_view(u"sSacgGrdixX").contains(text[at])) conversions += text.substr(start, at + 1 - start);
  }
  return conversions;
}

void AssignTokens(StringTable& table, const std::vector<Entry>& entries, EFI_STRING_ID firstFreeToken) {
  EFI_STRING_ID next = firstFreeToken;
  for (const Entry& entry : entries) {
    if (entry.FixedToken >= firstFreeToken) Refuse(entry, "fixes a token among the free ones");
    const EFI_STRING_ID token = entry.FixedToken != 0 ? entry.FixedToken : next++;
    if (!table.Tokens.emplace(entry.Name, token).second) Refuse(entry, "is defined twice");
    if (!table.Texts[0].emplace(token, entry.Text).second) Refuse(entry, "has the token of another string");
  }
}

TextsByToken Translate(const StringTable& table, const std::filesystem::path& file) {
  TextsByToken texts;
  for (const Entry& entry : ReadEntries(file)) {
    const auto named = table.Tokens.find(entry.Name);
    if (named == table.Tokens.end()) Refuse(entry, "is not a string of the first language");
    if (!texts.emplace(named->second, entry.Text).second) Refuse(entry, "is defined twice");
    if (Conversions(entry.Text) != Conversions(table.Texts[0].at(named->second))) {
      Refuse(entry, "has other print conversions than in the first language");
    }
  }
  for (const auto& [name, token] : table.Tokens) {
    if (!texts.contains(token)) Refuse({file.string(), name}, "is not translated");
  }
  return texts;
}

}  // namespace

StringTable ReadStringTable(const std::filesystem::path& folder, EFI_STRING_ID firstFreeToken) {
  const auto file = [&folder](size_t language) { return folder / (std::string(Languages[language]) + ".txt"); };
  StringTable table;
  AssignTokens(table, ReadEntries(file(0)), firstFreeToken);
  for (size_t language = 1; language < Languages.size(); ++language) {
    table.Texts[language] = Translate(table, file(language));
  }
  return table;
}

Bytes BuildStringPackage(std::string_view language, const TextsByToken& texts) {
  Bytes package(sizeof(EFI_HII_STRING_PACKAGE_HDR));
  PutText(package, language);
  const auto headerSize = static_cast<uint32_t>(package.size());

  unsigned next = 1;
  for (const auto& [token, text] : texts) {
    if (token > next) {
      Put(package, EFI_HII_SIBT_SKIP2);
      Put(package, static_cast<uint16_t>(token - next));
    }
    Put(package, EFI_HII_SIBT_STRING_UCS2);
    PutText(package, text);
    next = token + 1;
  }
  Put(package, EFI_HII_SIBT_END);

  const EFI_HII_STRING_PACKAGE_HDR header{.Header = {static_cast<uint32_t>(package.size()), EFI_HII_PACKAGE_STRINGS},
                                          .HdrSize = headerSize,
                                          .StringInfoOffset = headerSize,
                                          .LanguageName = 1};
  std::memcpy(package.data(), &header, sizeof(header));
  return package;
}

Bytes BuildStringPackages(const StringTable& table) {
  Bytes packages;
  for (size_t i = 0; i < Languages.size(); ++i) PutBytes(packages, BuildStringPackage(Languages[i], table.Texts[i]));
  return packages;
}

Bytes BuildPackageList(const EFI_GUID& guid, std::span<const uint8_t> packages) {
  constexpr EFI_HII_PACKAGE_HEADER End{sizeof(EFI_HII_PACKAGE_HEADER), EFI_HII_PACKAGE_END};
  const size_t size = sizeof(EFI_HII_PACKAGE_LIST_HEADER) + packages.size() + sizeof(End);
  Bytes list;
  Put(list, EFI_HII_PACKAGE_LIST_HEADER{guid, static_cast<uint32_t>(size)});
  PutBytes(list, packages);
  Put(list, End);
  return list;
}

}  // namespace foyer::tools
