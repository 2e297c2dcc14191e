// Picking one row of a list, for code outside the setup pages.
#pragma once

#include "core/lib/String.h"
#include "platform/protocols/PostManager.h"

namespace foyer {

/// Answers the index of the chosen row, or EFI_ABORTED when the user dismissed the list.
Result<size_t> ShowListPopup(std::u16string_view title, Vector<String> rows);

/// The same for strings of one package list. The index counts hidden items too.
Result<size_t> ShowListPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, std::span<const ListPopupItem> items);

}  // namespace foyer
