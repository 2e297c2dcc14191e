// The strings of one language in one package list.
#pragma once

#include "platform/uefi/Hii.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

struct StringPackage {
  /// The primary language and then the secondary ones, separated by semicolons.
  std::string Languages;
  /// Token 1 comes first. A token that the package skips has no text.
  std::vector<std::optional<std::u16string>> Texts;

  static std::optional<StringPackage> Parse(std::span<const uint8_t> package);
  Bytes Serialise() const;

  std::string PrimaryLanguage() const { return Languages.substr(0, Languages.find(';')); }
  bool Speaks(std::string_view language) const;
  const std::u16string* Find(EFI_STRING_ID token) const;
};

}  // namespace foyer::test
