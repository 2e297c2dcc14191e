#include "ui/controls/PageMenu.h"

#include "browser/setup/TopLevelPages.h"
#include "ui/application/Application.h"
#include "ui/application/Header.h"

namespace foyer {
namespace {

bool MayHaveTab(const PageHead& page) {
  return page.PageId != 0 && page.ParentPageId == 0 && !Has(page.Flags, PageFlags::Hidden);
}

/// Adds the top-level pages of one of the board's forms, or without a form all of them. Left and Right keep to the
/// tabs that are drawn: a page beyond them would be reached without a tab to show where the user is.
EFI_STATUS AddTabs(Vector<UiPage*>& tabs, std::optional<uint16_t> form) {
  for (size_t index = 0; index < gUiApplication->PageCount(); ++index) {
    UiPage* page = gUiApplication->Page(index);
    if (page == nullptr || !MayHaveTab(page->Record) || tabs.size() == MaximumTabs) continue;
    if (!form || IsSetupForm(page->Record, *form)) TRY(tabs.Append(page));
  }
  return EFI_SUCCESS;
}

const UiPage* TopLevelAncestor(const UiPage* page) {
  // No chain of parents is longer than there are pages, unless it runs in a circle.
  for (size_t depth = 0; depth < gUiApplication->PageCount(); ++depth) {
    const UiPage* parent = gUiApplication->ParentOf(*page);
    if (parent == nullptr) break;
    page = parent;
  }
  return page;
}

/// Worked out whenever it is needed, since pages come and go while setup runs.
Result<TabList> FindTabs() {
  const UiPage* page = CurrentUiPage();
  if (page == nullptr) return EFI_NOT_FOUND;

  TabList tabs;
  for (const uint16_t form : MenuTabs()) TRY(AddTabs(tabs.Pages, form));
  // A run without the board's tab forms, as the form browser's for other drivers, keeps each of its top pages in reach.
  if (tabs.Pages.empty()) TRY(AddTabs(tabs.Pages, std::nullopt));

  const UiPage* top = TopLevelAncestor(page);
  for (size_t index = 0; index < tabs.Pages.size(); ++index) {
    if (tabs.Pages[index] == top) tabs.Selected = index;
  }
  tabs.InSubPage = page->Record.ParentPageId != 0;
  return tabs;
}

}  // namespace

EFI_STATUS UiPageMenu::Draw() { return gUiApplication->Header().Draw(Bounds.Origin(), TRY(FindTabs())); }

EFI_STATUS UiPageMenu::HandleAction(ActionRecord& action) {
  const UiPage* page = CurrentUiPage();
  if (page == nullptr || Has(page->Record.Flags, PageFlags::Modal)) return EFI_UNSUPPORTED;
  if (action.IsMouse()) return gUiApplication->Header().HandleMouse(action, TRY(FindTabs()));

  const UiActionCode code = action.KeyCode();
  if (code != ActionLeft && code != ActionRight) return EFI_UNSUPPORTED;
  const TabList tabs = TRY(FindTabs());
  const size_t count = tabs.Pages.size();
  if (count == 0) return EFI_UNSUPPORTED;
  // From a page without a tab, the keys move as from the first tab.
  const size_t next = (tabs.Selected.value_or(0) + (code == ActionRight ? 1 : count - 1)) % count;
  gUiApplication->ShowPage(tabs.Pages[next]->Record.PageId);
  return EFI_SUCCESS;
}

}  // namespace foyer
