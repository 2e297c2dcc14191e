// The object tree of one run of setup: its pages, its header and its hot keys.
#pragma once

#include "ui/application/Page.h"

namespace foyer {

class UiHeader;

class UiApplication : public UiObject {
 public:
  UiApplication();
  ~UiApplication() override;

  /// Builds a page for every record of the current lists, or the root page alone when no record has a form set. The
  /// screen must be running, and `gUiApplication` set.
  EFI_STATUS Initialize();

  /// Draws the current page.
  EFI_STATUS Draw() override;
  /// The hot keys, for an action that the page did not want.
  EFI_STATUS HandleAction(ActionRecord& action) override;
  /// For the main loop alone: offers an action to the current page, then destroys whatever has been retired.
  EFI_STATUS OfferToCurrentPage(ActionRecord& action);

  /// Page ids are indices. A slot is empty, and answers null, when its record has no form set or could not be built.
  size_t PageCount() const { return pages_.size(); }
  UiPage* Page(size_t index) const { return index < pages_.size() ? pages_[index].Get() : nullptr; }
  UiPage* CurrentPage() const { return Page(PageIndex); }
  /// Null for a top-level page.
  UiPage* ParentOf(const UiPage& page) const {
    return page.Record.ParentPageId != 0 ? Page(page.Record.ParentPageId) : nullptr;
  }

  /// Builds the page in the slot of the record's id, and retires the one that was there.
  EFI_STATUS AddPage(const PageRecord& record);
  /// Retires the page and leaves its slot empty.
  void RemovePage(size_t index);
  /// Asks for the page to be drawn anew, after switching to it if it exists.
  void ShowPage(size_t index);

  UiHeader& Header() { return *header_; }

  size_t PageIndex = 0;
  /// For the main loop: refresh the page's generated controls and draw it.
  bool Redraw = true;
  /// For the main loop: clear the screen and lay the background down again.
  bool Repaint = false;
  bool Leave = false;
  /// The "System Language" question, which the language selector shows in place of a row.
  std::optional<ControlRecord> LanguageQuestion;
  Buffer LanguageOpcodes;

 private:
  /// Builds a page into its slot, whether or not its record has a form set.
  EFI_STATUS BuildPage(const PageRecord& record);

  Owned<UiHeader> header_;
  Vector<Owned<UiPage>> pages_;
  bool inAction_ = false;
};

/// Null outside setup.
extern UiApplication* gUiApplication;
extern HeaderFocus gUiHeaderFocus;

/// Null outside setup.
UiPage* CurrentUiPage();

/// True, and the message has been shown, when one of the current page's checks fails.
bool IsCurrentPageInconsistent();

/// Esc as a form's exit command: goes to the parent page, or on a top page asks whether to discard and leave.
void UiGoToParentPage();

/// Draws the clock of the current page, if setup is running, for a modal screen that keeps it going.
void UiFrameRefreshClock();

/// For a flow that waits in long exchanges under a popup: a timer in `timer` that draws the page's clock once a second,
/// through the screen's guard against drawing from a timer. Starts it unless it runs.
void StartPageClock(EFI_EVENT& timer);
/// Has a running page clock catch up at once, as when a popup has just opened over the page.
void CatchUpPageClock(EFI_EVENT timer);
void StopPageClock(EFI_EVENT& timer);

}  // namespace foyer
