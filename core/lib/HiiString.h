// Reading and writing HII strings, the driver's own and those of other drivers.
#pragma once

#include "core/lib/String.h"

struct EFI_HII_CONFIG_ROUTING_PROTOCOL;
struct EFI_HII_DATABASE_PROTOCOL;
struct EFI_HII_FONT_PROTOCOL;
struct EFI_HII_STRING_PROTOCOL;

namespace foyer {

/// The driver's own strings. The names come from strings/en-US.txt, through the generated "strings/Tokens.h".
enum class Str : EFI_STRING_ID;

constexpr EFI_STRING_ID TokenOf(Str name) { return static_cast<EFI_STRING_ID>(name); }

/// The token that means "no text".
inline constexpr EFI_STRING_ID NoString = 0xFFFF;

struct HiiProtocols {
  EFI_HII_FONT_PROTOCOL* Font;
  EFI_HII_DATABASE_PROTOCOL* Database;
  EFI_HII_STRING_PROTOCOL* Strings;
  EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing;
};

/// All four are there once `HiiLibInit` has succeeded, which driver entry requires.
extern HiiProtocols gHii;
EFI_STATUS HiiLibInit();

/// The package list of the driver's own strings. A handle of all ones stands for it too.
extern EFI_HII_HANDLE gHiiHandle;
inline EFI_HII_HANDLE OwnStringsHandle() { return reinterpret_cast<EFI_HII_HANDLE>(UINTPTR_MAX); }

/// The language that every string package has, and that the driver recognises questions by.
inline constexpr std::string_view English = "en-US";

/// The text in the best language that the list has, starting from `language` or else the current one. A null string
/// when there is no such text, and an empty one for token 0.
String HiiGetString(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language = {});
String HiiGetString(Str name);

/// The list's language codes, separated by semicolons.
Result<AsciiString> GetHiiSupportedLanguages(EFI_HII_HANDLE handle);

/// Writes a text in the list's language nearest to `language`; token 0 makes a new string. Answers the token, or
/// `NoString`.
EFI_STRING_ID HiiSetStringForLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID token, std::string_view language,
                                      const CHAR16* text);

/// Adds a text under one new token in every platform language. Tokens are never freed: for a text that changes, keep a
/// `ReusableToken`.
EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE handle, const CHAR16* text);

/// Replaces the text of a token in every language of its list; token 0 makes a new string. Answers the token, or
/// `NoString`.
EFI_STRING_ID SetHiiStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID token, const CHAR16* text);

/// One token for one purpose: made on first use, and rewritten from then on.
class ReusableToken {
 public:
  /// Answers the token, or `NoString`.
  EFI_STRING_ID Set(const CHAR16* text, EFI_HII_HANDLE handle = OwnStringsHandle());

 private:
  EFI_HII_HANDLE handle_ = nullptr;
  EFI_STRING_ID token_ = 0;
};

}  // namespace foyer
