#include "core/lib/HiiString.h"

#include "core/lib/Language.h"
#include "core/lib/Services.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/HiiDatabase.h"
#include "platform/uefi/HiiFont.h"
#include "platform/uefi/HiiString.h"

namespace foyer {
namespace {

/// A language code with the terminator that the string protocol wants.
class LanguageCode {
 public:
  constexpr LanguageCode() = default;
  explicit LanguageCode(std::string_view code) { StrCpy(text_, code); }
  const char* CStr() const { return text_; }

 private:
  char text_[40] = {};
};

/// `PlatformLang` as it was when the first text was read: the second choice for every text.
constinit LanguageCode gFirstPlatformLang;

std::string_view FirstPlatformLang() {
  if (*gFirstPlatformLang.CStr() == 0) {
    const AsciiString stored = ReadPlatformLang().ValueOr();
    gFirstPlatformLang = LanguageCode(stored.empty() ? English : stored.View());
  }
  return gFirstPlatformLang.CStr();
}

bool HiiReady() { return gHii.Routing != nullptr || Succeeded(HiiLibInit()); }

EFI_HII_HANDLE RealHandle(EFI_HII_HANDLE handle) { return handle == OwnStringsHandle() ? gHiiHandle : handle; }

Result<String> GetString(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language) {
  const LanguageCode code(language);
  // Finding a token is the costly step, so a first try with room for most texts saves doing it twice.
  CHAR16 usual[128];
  UINTN size = sizeof(usual);
  const EFI_STATUS status = gHii.Strings->GetString(gHii.Strings, code.CStr(), handle, token, usual, &size, nullptr);
  if (Succeeded(status)) return String::Copy(FieldText(usual));
  if (status != EFI_BUFFER_TOO_SMALL) return status;

  String text = TRY(String::WithLength(size / sizeof(CHAR16)));
  TRY(gHii.Strings->GetString(gHii.Strings, code.CStr(), handle, token, text.data(), &size, nullptr));
  text.EndAtNul();
  return text;
}

Result<String> GetStringInBestLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language) {
  const AsciiString supported = TRY(GetHiiSupportedLanguages(handle));
  const std::string_view best = GetBestLanguage(supported, {language, FirstPlatformLang(), English, supported});
  if (best.empty()) return EFI_NOT_FOUND;

  Result<String> text = GetString(handle, token, best);
  for (std::string_view rest = supported; text.Status() == EFI_INVALID_LANGUAGE && !rest.empty();) {
    text = GetString(handle, token, NextLanguage(rest));
  }
  return text;
}

EFI_STRING_ID PutString(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language, const CHAR16* text) {
  const LanguageCode code(language);
  const EFI_STATUS status =
      token == 0 ? gHii.Strings->NewString(gHii.Strings, handle, &token, code.CStr(), nullptr, text, nullptr)
                 : gHii.Strings->SetString(gHii.Strings, handle, token, code.CStr(), text, nullptr);
  return Failed(status) ? NoString : token;
}

}  // namespace

constinit HiiProtocols gHii{};
constinit EFI_HII_HANDLE gHiiHandle = nullptr;

EFI_STATUS HiiLibInit() {
  gHii.Font = TRY(RequireProtocol<EFI_HII_FONT_PROTOCOL>());
  gHii.Database = TRY(RequireProtocol<EFI_HII_DATABASE_PROTOCOL>());
  gHii.Strings = TRY(RequireProtocol<EFI_HII_STRING_PROTOCOL>());
  gHii.Routing = TRY(RequireProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>());
  return EFI_SUCCESS;
}

String HiiGetString(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language) {
  if (!HiiReady()) return {};
  if (language.empty()) language = CurrentLanguage();
  if (language.empty()) return {};

  handle = RealHandle(handle);
  Result<String> text = GetStringInBestLanguage(handle, token, language);
  // Token 0 is how forms say that a text is blank.
  if (text.Status() == EFI_INVALID_PARAMETER) return String::Copy(u"").ValueOr();
  if (!text) text = GetString(handle, token, English);
  return std::move(text).ValueOr();
}

String HiiGetString(Str name) { return HiiGetString(gHiiHandle, TokenOf(name)); }

Result<AsciiString> GetHiiSupportedLanguages(EFI_HII_HANDLE handle) {
  if (!HiiReady()) return EFI_NOT_FOUND;
  handle = RealHandle(handle);
  char none = 0;
  UINTN size = 0;
  if (gHii.Strings->GetLanguages(gHii.Strings, handle, &none, &size) != EFI_BUFFER_TOO_SMALL) return EFI_NOT_FOUND;
  AsciiString languages = TRY(AsciiString::WithLength(size));
  TRY(gHii.Strings->GetLanguages(gHii.Strings, handle, languages.data(), &size));
  languages.EndAtNul();
  return languages;
}

EFI_STRING_ID HiiSetStringForLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language,
                                      const CHAR16* text) {
  const AsciiString supported = GetHiiSupportedLanguages(handle).ValueOr();
  const std::string_view best = MatchBestLanguage(supported, {language});
  return text == nullptr || best.empty() ? NoString : PutString(RealHandle(handle), token, best, text);
}

EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE handle, const CHAR16* text) {
  if (gPlatformLanguages.empty()) return SetHiiStringAllLanguages(handle, 0, text);
  const auto put = [&](EFI_STRING_ID token, size_t language) {
    return HiiSetStringForLanguage(handle, token, gPlatformLanguages[language].AsciiCode, text);
  };

  const EFI_STRING_ID first = put(0, 0);
  if (first == NoString) return NoString;
  // A string driver that numbers each language by itself may refuse the token in one of them. That language then makes
  // the token, and the others are filled in again: at most once for each language.
  EFI_STRING_ID token = first;
  size_t maker = 0;
  size_t restarts = 0;
  for (size_t language = 1; language < gPlatformLanguages.size(); ++language) {
    if (language == maker || put(token, language) != NoString) continue;
    token = ++restarts < gPlatformLanguages.size() ? put(0, language) : NoString;
    if (token == NoString) return first;
    maker = std::exchange(language, 0);
  }
  return token;
}

// Every language of the package, so that the text shows in whichever one is current; and a failure is NoString, never
// the given token with the text that it held before.
EFI_STRING_ID SetHiiStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID token, const CHAR16* text) {
  const AsciiString supported = GetHiiSupportedLanguages(handle).ValueOr();
  bool written = false;
  for (std::string_view rest = supported; !rest.empty() && text != nullptr;) {
    const EFI_STRING_ID used = PutString(RealHandle(handle), token, NextLanguage(rest), text);
    if (used == NoString) continue;
    token = used;
    written = true;
  }
  return written ? token : NoString;
}

EFI_STRING_ID ReusableToken::Set(const CHAR16* text, EFI_HII_HANDLE handle) {
  handle = RealHandle(handle);
  const EFI_STRING_ID token = SetHiiStringAllLanguages(handle, handle == handle_ ? token_ : 0, text);
  if (token != NoString) {
    handle_ = handle;
    token_ = token;
  }
  return token;
}

}  // namespace foyer
