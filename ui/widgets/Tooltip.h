// The one help bubble of the setup screen. It fades by itself, unless the pointer rests on it.
#pragma once

#include <string_view>

#include "ui/input/ActionRecord.h"

namespace foyer {

/// Takes the place of the bubble that is showing, if there is one.
void ShowTooltip(std::u16string_view text);

/// For the page, after it has drawn the help panel on which the bubble lies.
void DrawTooltip();
/// For the page, with every action that nobody took. Succeeds when the bubble's look has changed.
EFI_STATUS OfferToTooltip(ActionRecord& action);

void DestroyTooltip();

}  // namespace foyer
