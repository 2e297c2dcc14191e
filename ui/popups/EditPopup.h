// Asking for one line of text, or for a password.
#pragma once

#include "core/lib/String.h"

namespace foyer {

/// A password is shown as asterisks, and takes printable ASCII only.
enum class TextEntry : bool { Plain, Password };

/// Answers the typed text, or EFI_UNSUPPORTED when the user cancelled. No other copy of the text is left behind, so a
/// password is gone once the caller has wiped this one.
Result<String> ShowEditPopup(std::u16string_view prompt, size_t maxLength, TextEntry entry,
                             std::u16string_view initialText = {});

}  // namespace foyer
