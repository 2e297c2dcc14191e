// The header that all pages share: the tabs, the back button, and the path of titles to a sub-page.
#pragma once

#include <optional>

#include "ui/widgets/Button.h"

namespace foyer {

class UiPage;

/// The top-level pages that have a tab, as seen from one page.
struct TabList {
  Vector<UiPage*> Pages;
  /// The tab of the page's top-level ancestor. A page outside the tabs, such as the favourites, lights none.
  std::optional<size_t> Selected;
  bool InSubPage = false;
};

class UiHeader {
 public:
  UiHeader();

  /// `origin` is the first tab's top left corner.
  EFI_STATUS Draw(Point origin, const TabList& tabs);
  /// A click on a tab shows its page. A click on the back button is turned into Esc, and left for the page.
  EFI_STATUS HandleMouse(ActionRecord& action, const TabList& tabs);

 private:
  EFI_STATUS DrawTab(size_t index, Point position, const UiPage& page, bool current);
  EFI_STATUS DrawTitlePath(const TabList& tabs) const;

  std::array<UiButton, MaximumTabs> tabs_;
  UiButton back_;
  /// What the buttons' callbacks found in the action at hand.
  std::optional<size_t> clickedTab_;
  bool backClicked_ = false;
};

}  // namespace foyer
