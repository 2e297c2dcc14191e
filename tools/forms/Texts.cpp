#include "tools/forms/Texts.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace foyer::tools {
namespace {

constexpr EFI_STRING_ID LanguageNameToken = 1;
constexpr EFI_STRING_ID FirstToken = 2;
constexpr std::array<std::u16string_view, Languages.size()> LanguageNames = {
    u"English", u"简体中文", u"繁體中文", u"Español", u"Deutsch", u"Русский", u"한국어", u"日本語"};

bool NeedsTranslation(const Text& text) {
  return std::ranges::any_of(text.English, [](char c) { return c >= 'a' && c <= 'z'; });
}

void ReadTranslationFile(const std::filesystem::path& path, Translations& translations) {
  Translations::mapped_type texts;
  size_t language = 0;
  size_t lineNumber = 0;
  const auto error = [&](const std::string& what) {
    return std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": " + what);
  };
  const auto missing = [&] { return error("expected a text in " + std::string(Languages[language])); };

  for (const std::string& line : ReadLines(path)) {
    ++lineNumber;
    if (line.empty() || line.starts_with('#')) continue;
    const size_t codeEnd = line.find(' ');
    const size_t textStart = line.find_first_not_of(' ', codeEnd);
    if (line.substr(0, codeEnd) != Languages[language] || textStart == std::string::npos) throw missing();
    texts[language++] = line.substr(textStart);
    if (language < Languages.size()) continue;
    if (!translations.emplace(texts[0], texts).second) throw error("\"" + texts[0] + "\" is translated twice");
    language = 0;
  }
  if (language != 0) throw missing();
}

}  // namespace

Text Verbatim(const std::string& text) { return Prefixed(text, {}); }

Text Prefixed(const std::string& prefix, Text text) {
  text.Prefix.insert(0, prefix);
  return text;
}

Text RawToken(EFI_STRING_ID token) {
  Text text;
  text.Token = token;
  return text;
}

Translations ReadTranslations(const std::filesystem::path& folder) {
  Translations translations;
  for (const auto& file : std::filesystem::directory_iterator(folder)) ReadTranslationFile(file.path(), translations);
  return translations;
}

EFI_STRING_ID TextTable::Add(const Text& text) {
  if (text.Token) return *text.Token;
  return tokens_.emplace(text, FirstToken + tokens_.size()).first->second;
}

TextsByToken TextTable::English() const {
  TextsByToken texts;
  texts[LanguageNameToken] = LanguageNames[0];
  for (const auto& [text, token] : tokens_) texts[token] = FromUtf8(text.Prefix + text.English);
  return texts;
}

StringTable TextTable::Translate(const Translations& translations) const {
  StringTable table;
  table.Texts.fill(English());
  for (size_t i = 0; i < Languages.size(); ++i) table.Texts[i][LanguageNameToken] = LanguageNames[i];
  std::set<std::string> used;
  std::string faults;
  for (const auto& [text, token] : tokens_) {
    const auto found = translations.find(text.English);
    if (found == translations.end()) {
      if (NeedsTranslation(text)) faults += "\n  no translation of \"" + text.English + "\"";
      continue;
    }
    used.insert(text.English);
    for (size_t i = 0; i < Languages.size(); ++i) table.Texts[i][token] = FromUtf8(text.Prefix + found->second[i]);
  }
  for (const auto& [english, texts] : translations) {
    if (!used.contains(english)) faults += "\n  no form uses \"" + english + "\"";
  }
  if (!faults.empty()) throw std::runtime_error("the forms and their translations differ:" + faults);
  return table;
}

}  // namespace foyer::tools
