#include "browser/setup/TopLevelPages.h"

#include <algorithm>

#include "browser/data/SetupLists.h"
#include "core/boot/BootFlow.h"

namespace foyer {
namespace {

constexpr uint16_t Tabs[] = {SetupForm::Main,    SetupForm::Tuning,   SetupForm::Advanced, SetupForm::Tools,
                             SetupForm::Monitor, SetupForm::Security, SetupForm::Boot,     SetupForm::Exit};

/// Further forms that stand at the top, on a board that has them.
constexpr uint16_t OtherTopLevelForms[] = {10003, 10008, 10010};

/// Chosen by the first setup run in a flow that has tabs, for the rest of the boot. Only the normal flow has them.
constinit bool gMenuTabsChosen = false;

bool IsAmong(const PageHead& page, std::span<const uint16_t> forms) {
  return std::ranges::any_of(forms, [&page](uint16_t form) { return IsSetupForm(page, form); });
}

}  // namespace

bool IsSetupForm(const PageHead& page, uint16_t formId) {
  const GuidRecord* formSet = GetGuidRecord(page);
  return page.FormId == formId && formSet != nullptr && formSet->FormSetGuid == SetupFormSetGuid;
}

bool IsTopLevelForm(const PageHead& page) { return IsAmong(page, Tabs) || IsAmong(page, OtherTopLevelForms); }

void ArrangeTopLevelPages() {
  for (PageRecord* page : CurrentLists().Pages()) {
    if (IsTopLevelForm(*page)) page->ParentPageId = 0;
    if (IsSetupForm(*page, SetupForm::Entry)) {
      page->Flags = Without(page->Flags, PageFlags::ForeignTop) | PageFlags::Hidden;
    }
  }
  // Setup shown while another flow runs, as by a loader that the boot menu started, does without them, and leaves the
  // choice to a later run.
  gMenuTabsChosen |= gPendingBootFlow == BootFlow::Normal;
}

std::span<const uint16_t> MenuTabs() { return gMenuTabsChosen ? Tabs : std::span<const uint16_t>(); }

}  // namespace foyer
