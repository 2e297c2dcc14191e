#include "browser/forms/PageLookup.h"

#include "browser/forms/ConfigRouting.h"
#include "core/lib/Services.h"
#include "platform/uefi/DevicePathToText.h"

namespace foyer {
namespace {

template <typename Test>
PageRecord* FindLivePage(const Test& test) {
  for (PageRecord* page : CurrentLists().Pages()) {
    if (IsLive(page) && test(*page)) return page;
  }
  return nullptr;
}

bool IsOfFormSet(const PageRecord& page, const EFI_GUID& formSet) {
  const GuidRecord* record = GetGuidRecord(page);
  return record != nullptr && record->FormSetGuid == formSet;
}

Result<String> DevicePathTextOf(EFI_HII_HANDLE handle) {
  const DevicePathView path = TRY(GetHiiHandleDevicePath(handle));
  const auto* converter = TRY(RequireProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>());
  return String::Adopt(converter->ConvertDevicePathToText(path.Get(), false, false));
}

}  // namespace

PageRecord* FindFirstPageOfFormSet(const EFI_GUID& formSet) {
  return FindLivePage([&](const PageRecord& page) { return IsOfFormSet(page, formSet); });
}

PageRecord* FindPageByFormSetAndForm(const EFI_GUID& formSet, uint16_t formId) {
  return FindLivePage([&](const PageRecord& page) { return page.FormId == formId && IsOfFormSet(page, formSet); });
}

PageRecord* FindPageByDevicePathText(std::u16string_view text) {
  return FindLivePage([&](const PageRecord& page) { return HasDevicePathText(page, text); });
}

bool HasDevicePathText(const PageRecord& page, std::u16string_view text) {
  return IsLive(&page) && !text.empty() && DevicePathTextOf(page.HiiHandle).ValueOr() == text;
}

}  // namespace foyer
