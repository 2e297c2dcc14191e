// Named strings in the eight languages, read from one UTF-8 file for each, and their HII string packages.
//
// A line is `Name "text"`. In the first language it may fix the token: `Name = 20 "text"`. Texts know the escapes \n,
// \r, \t, \", \\ and \xHHHH. Lines that begin with '#' are comments.
#pragma once

#include <array>
#include <map>

#include "tools/common/Files.h"

namespace foyer::tools {

/// The first is the one that names the strings.
inline constexpr std::array<std::string_view, 8> Languages = {"en-US", "zh-chs", "zh-cht", "es-ES",
                                                              "de-DE", "ru-RU",  "ko-KR",  "ja-JP"};

using TextsByToken = std::map<EFI_STRING_ID, std::u16string>;

struct StringTable {
  std::map<std::string, EFI_STRING_ID> Tokens;
  /// In the order of `Languages`.
  std::array<TextsByToken, Languages.size()> Texts;
};

/// Reads `<folder>/<language>.txt`. Strings without a fixed token are numbered from `firstFreeToken` on. A missing or
/// surplus translation, a name or token used twice, and a translation whose print conversions differ are errors.
StringTable ReadStringTable(const std::filesystem::path& folder, EFI_STRING_ID firstFreeToken);

/// One string package. Token 1 is the language's own name.
Bytes BuildStringPackage(std::string_view language, const TextsByToken& texts);
/// The packages of all languages, back to back.
Bytes BuildStringPackages(const StringTable& table);
/// Puts the list header in front of the packages and the end package behind them.
Bytes BuildPackageList(const EFI_GUID& guid, std::span<const uint8_t> packages);

}  // namespace foyer::tools
