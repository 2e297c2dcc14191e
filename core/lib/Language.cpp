#include "core/lib/Language.h"

#include "core/lib/Variable.h"

namespace foyer {
namespace {

constinit char gCurrentLanguage[40] = {};

std::string_view FirstEntryStartingWith(std::string_view supported, std::string_view prefix) {
  while (!supported.empty()) {
    if (const std::string_view entry = NextLanguage(supported); entry.starts_with(prefix)) return entry;
  }
  return {};
}

/// The first entry that begins with the whole candidate, else the last that only shares its language.
std::string_view NearestEntry(std::string_view supported, std::string_view candidate) {
  std::string_view nearest;
  while (!supported.empty()) {
    const std::string_view entry = NextLanguage(supported);
    size_t equal = 0;
    while (equal < candidate.size() && equal < entry.size() && candidate[equal] == entry[equal]) ++equal;
    if (equal == 0) continue;
    if (equal == candidate.size()) return entry;
    if (candidate.substr(0, equal + 1).contains('-')) nearest = entry;
  }
  return nearest;
}

}  // namespace

constinit Vector<PlatformLanguage> gPlatformLanguages;

std::string_view NextLanguage(std::string_view& list) {
  const std::string_view code = list.substr(0, list.find(';'));
  list.remove_prefix(code.size() < list.size() ? code.size() + 1 : code.size());
  return code;
}

std::string_view MatchBestLanguage(std::string_view supported, LanguageCandidates candidates) {
  for (std::string_view candidate : candidates) {
    std::string_view prefix = NextLanguage(candidate);
    while (!prefix.empty()) {
      if (const std::string_view entry = FirstEntryStartingWith(supported, prefix); !entry.empty()) return entry;
      const size_t dash = prefix.rfind('-');
      prefix = prefix.substr(0, dash == std::string_view::npos ? 0 : dash);
    }
  }
  return {};
}

std::string_view GetBestLanguage(std::string_view supported, LanguageCandidates candidates) {
  for (std::string_view candidate : candidates) {
    if (const std::string_view entry = NearestEntry(supported, NextLanguage(candidate)); !entry.empty()) return entry;
  }
  return {};
}

Result<AsciiString> ReadPlatformLang() {
  const Buffer stored = TRY(GetVariableAlloc(u"PlatformLang", EFI_GLOBAL_VARIABLE));
  return AsciiString::Copy(FieldText({reinterpret_cast<const char*>(stored.data()), stored.size()}));
}

std::string_view CurrentLanguage() {
  if (gCurrentLanguage[0] == 0) SetCurrentLanguage(ReadPlatformLang().ValueOr());
  return gCurrentLanguage;
}

void SetCurrentLanguage(std::string_view code) { StrCpy(gCurrentLanguage, code); }

void AdoptStoredLanguage() {
  if (const auto code = ReadPlatformLang()) SetCurrentLanguage(*code);
}

}  // namespace foyer
