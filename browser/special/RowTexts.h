// String tokens for the texts of generated rows. Tokens are never freed, so those of the last page are used again.
#pragma once

#include "core/lib/HiiString.h"

namespace foyer {

/// The rows that were generated so far are gone, and their tokens may be given other texts.
void ReleaseRowTexts();

/// A token of that package list which holds the text, in every language, until the next release.
Result<EFI_STRING_ID> RowTextToken(EFI_HII_HANDLE handle, std::u16string_view text);

}  // namespace foyer
