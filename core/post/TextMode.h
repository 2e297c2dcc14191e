// The modes of the text console.
#pragma once

#include "core/post/TextScreen.h"

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

namespace foyer {

Result<TextScreenSize> QueryTextMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console, size_t mode);

/// The mode of this size, or a full-HD one where the board's console has it and the settings ask for it. When there is
/// none, a number that the console will refuse.
size_t FindTextModeForResolution(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console, TextScreenSize size);

}  // namespace foyer
