#include "core/post/PlatformLanguages.h"

#include "core/lib/HiiString.h"
#include "core/lib/Language.h"
#include "core/lib/Variable.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

Result<AsciiString> ReadLanguageList() {
  for (const CHAR16* name : {u"PlatformLangCodes", u"PlatformLang"}) {
    const Buffer value = GetVariableAlloc(name, EFI_GLOBAL_VARIABLE).ValueOr();
    const std::string_view list = FieldText({reinterpret_cast<const char*>(value.data()), value.size()});
    if (list.find_first_not_of(';') != list.npos) return AsciiString::Copy(list);
  }
  return AsciiString::Copy(English);
}

/// Tokens are never freed, so a language that was listed before keeps its own.
EFI_STRING_ID EarlierNameToken(std::string_view code) {
  for (const PlatformLanguage& language : gPlatformLanguages) {
    if (language.AsciiCode == code) return language.NameToken;
  }
  return NoString;
}

Result<Vector<PlatformLanguage>> ListLanguages() {
  const AsciiString list = TRY(ReadLanguageList());
  Vector<PlatformLanguage> languages;
  for (std::string_view rest = list; !rest.empty();) {
    const std::string_view code = NextLanguage(rest);
    if (code.empty()) continue;
    String name = HiiGetString(OwnStringsHandle(), TokenOf(Str::LanguageName), code);
    TRY(languages.Append({TRY(AsciiString::Copy(code)), std::move(name), EarlierNameToken(code)}));
  }
  return languages;
}

}  // namespace

void InitPlatformLanguage() {
  if (auto languages = ListLanguages()) gPlatformLanguages = std::move(*languages);
  for (PlatformLanguage& language : gPlatformLanguages) {
    if (language.NameToken == NoString) language.NameToken = NewStringAllLanguages(gHiiHandle, language.Name.CStr());
  }
}

}  // namespace foyer
