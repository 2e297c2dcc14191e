// Finding the pages of other form sets, for the gotos and expressions that name them.
#pragma once

#include <string_view>

#include "browser/data/SetupLists.h"

namespace foyer {

/// Whether the page belongs to a form set that is present. False for null.
inline bool IsLive(const PageRecord* page) {
  return page != nullptr && page->HiiHandle != nullptr && page->HiiHandle != RemovedPageHandle();
}

/// Each answers the first such live page, or null.
PageRecord* FindFirstPageOfFormSet(const EFI_GUID& formSet);
PageRecord* FindPageByFormSetAndForm(const EFI_GUID& formSet, uint16_t formId);
PageRecord* FindPageByDevicePathText(std::u16string_view text);

/// Whether this is the text form of the device path of the page's driver. The empty text is nobody's.
bool HasDevicePathText(const PageRecord& page, std::u16string_view text);

}  // namespace foyer
