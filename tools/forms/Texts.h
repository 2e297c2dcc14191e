// The texts of a form set. Forms are written in English, and translations are found by the English text.
#pragma once

#include <optional>

#include "tools/common/StringTable.h"

namespace foyer::tools {

/// UTF-8.
struct Text {
  Text(const char* english = "") : English(english) {}
  Text(std::string english) : English(std::move(english)) {}

  /// Stands in front of the text in every language.
  std::string Prefix;
  std::string English;
  /// Taken in place of a token of its own.
  std::optional<EFI_STRING_ID> Token;

  friend auto operator<=>(const Text&, const Text&) = default;
};

/// A name or a figure that reads the same in every language. A text without small letters is one by itself.
Text Verbatim(const std::string& text);
Text Prefixed(const std::string& prefix, Text text);
Text RawToken(EFI_STRING_ID token);

/// By English text: the texts in the order of `Languages`.
using Translations = std::map<std::string, std::array<std::string, Languages.size()>>;

/// Reads every file of the folder. A text is one line for each language, in order: its code, blanks, and the text.
/// Empty lines and those that begin with '#' are skipped.
Translations ReadTranslations(const std::filesystem::path& folder);

class TextTable {
 public:
  /// Equal texts share a token.
  EFI_STRING_ID Add(const Text& text);

  TextsByToken English() const;
  /// A text without a translation, and a translation without a text, are errors.
  StringTable Translate(const Translations& translations) const;

 private:
  std::map<Text, EFI_STRING_ID> tokens_;
};

}  // namespace foyer::tools
