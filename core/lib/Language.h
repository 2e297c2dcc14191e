// Language codes: the platform's languages, the one in use, and finding the nearest in a list such as "en-US;de-DE".
#pragma once

#include "core/lib/String.h"

namespace foyer {

using LanguageCandidates = std::initializer_list<std::string_view>;

/// The first supported entry that begins with a candidate, which is cut back at each '-' until one does. The answer
/// lies inside `supported`, and is empty when nothing matches.
std::string_view MatchBestLanguage(std::string_view supported, LanguageCandidates candidates);

/// The laxer matcher for reading strings: a candidate also matches an entry that shares its language and differs after
/// the '-'.
std::string_view GetBestLanguage(std::string_view supported, LanguageCandidates candidates);

/// Takes the next code off the front of a list.
std::string_view NextLanguage(std::string_view& list);

/// The `PlatformLang` variable as it is stored now.
Result<AsciiString> ReadPlatformLang();

/// The language in which texts are shown: `PlatformLang` until it is set. Empty when there is neither.
std::string_view CurrentLanguage();
void SetCurrentLanguage(std::string_view code);
/// Goes over to `PlatformLang`, if that can be read.
void AdoptStoredLanguage();

/// One of the languages that the platform offers. Language questions hold an index into `gPlatformLanguages`.
struct PlatformLanguage {
  AsciiString AsciiCode;
  /// What the language calls itself, and a token of the driver's own that gives this name in every language.
  String Name;
  EFI_STRING_ID NameToken = 0;
};

/// Filled by `InitPlatformLanguage`.
extern Vector<PlatformLanguage> gPlatformLanguages;

}  // namespace foyer
