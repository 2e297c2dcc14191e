// The list of languages that the platform offers.
#pragma once

namespace foyer {

/// Fills `gPlatformLanguages` from `PlatformLangCodes`, else from `PlatformLang`, else with English alone.
void InitPlatformLanguage();

}  // namespace foyer
