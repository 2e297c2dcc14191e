#include "browser/setup/SetupScreen.h"

#include "browser/data/Defaults.h"
#include "core/Mouse.h"
#include "core/post/Display.h"
#include "core/post/TextScreen.h"
#include "graphics/screen/Screen.h"
#include "ui/application/Application.h"

namespace foyer {
namespace {

/// The page that lists other drivers' form sets.
constinit uint16_t gForeignPagesParent = 0;

void ChangeParent(PageRecord& page, uint16_t parent) {
  page.ParentPageId = parent;
  if (UiPage* shown = gUiApplication != nullptr ? gUiApplication->Page(page.PageId) : nullptr) shown->Record = page;
}

/// Where the user goes when the page has vanished: to the top of its form set, or else to the first page that is not
/// hidden (a hidden page is no place to show).
size_t ChooseReplacementPage(const UiApplication& setup, EFI_HII_HANDLE formSet) {
  size_t top = 0;
  size_t first = 0;
  for (size_t index = 1; index < setup.PageCount(); ++index) {
    const UiPage* page = setup.Page(index);
    if (page == nullptr) continue;
    const PageHead& record = page->Record;
    const bool hidden = Has(record.Flags, PageFlags::Hidden);
    if (first == 0 && !hidden) first = index;
    // A driver's top page is hidden from the tabs alone: it is the way in to its forms, and keeps its way back.
    const bool isTop = Has(record.Flags, PageFlags::ForeignTop) || (record.ParentPageId == 0 && !hidden);
    if (isTop && record.HiiHandle == formSet) top = index;
  }
  return top != 0 ? top : first;
}

void RebuildPage(UiApplication& setup, PageRecord& page, uint32_t firstNewVariable) {
  // A driver's top page that is new to the screen, too, leads back to where the drivers' forms are listed.
  if (Has(page.Flags, PageFlags::ForeignTop) && page.ParentPageId == 0) page.ParentPageId = gForeignPagesParent;
  LoadPageControlDefaults(page, firstNewVariable);
  setup.AddPage(page);
}

}  // namespace

bool IsSetupScreenOpen() { return gUiApplication != nullptr; }

bool IsPageShown(size_t page) { return IsSetupScreenOpen() && gUiApplication->PageIndex == page; }

PageRecord* CurrentPageRecord() { return IsSetupScreenOpen() ? GetPageRecord(gUiApplication->PageIndex) : nullptr; }

void RequestPageRedraw() {
  if (IsSetupScreenOpen()) gUiApplication->Redraw = true;
}

void ShowReplacedValues() {
  RequestPageRedraw();
  UiPage* page = CurrentUiPage();
  if (UiControl* open = page != nullptr ? page->MainFrame().OpenControl() : nullptr) open->Open = false;
}

void SetLeaveSetup(bool leave) {
  if (IsSetupScreenOpen()) gUiApplication->Leave = leave;
}

void LeaveCurrentPage() {
  if (IsSetupScreenOpen()) UiGoToParentPage();
}

void AdoptForeignPage(PageRecord& page, uint16_t parent) {
  gForeignPagesParent = parent;
  ChangeParent(page, parent);
}

void ShowAsSubPage(PageRecord& page, uint16_t parent) {
  page.Flags = Without(page.Flags, PageFlags::Hidden);
  ChangeParent(page, parent);
  if (IsSetupScreenOpen()) gUiApplication->ShowPage(page.PageId);
}

void LendScreen(FunctionRef<void()> launch) {
  const Extent resolution = CurrentResolution();
  MouseStop();
  ClearConsole(BrightText);
  launch();

  SetConsoleTextMode();
  if (CurrentResolution() != resolution) SetNearestGraphicsMode(resolution);
  MouseInit();
  MouseRestore(&gGraphicsScreen.Pointer);
  if (IsSetupScreenOpen()) gUiApplication->Repaint = gUiApplication->Redraw = true;
}

void RebuildPagesForHandle(EFI_HII_HANDLE handle, size_t oldVariableCount) {
  if (!IsSetupScreenOpen()) return;
  UiApplication& setup = *gUiApplication;
  const auto firstNewVariable = static_cast<uint32_t>(oldVariableCount);
  GrowVariableCaches(firstNewVariable);
  UiPage* before = setup.CurrentPage();
  const UiFrame::Place place = before != nullptr ? before->MainFrame().SavePlace() : UiFrame::Place();

  for (size_t index = 1; index < PageCount(); ++index) {
    PageRecord& page = *GetPageRecord(index);
    if (page.HiiHandle == RemovedPageHandle()) {
      setup.RemovePage(index);
    } else if (page.HiiHandle == handle) {
      RebuildPage(setup, page, firstNewVariable);
    }
  }

  if (UiPage* after = setup.CurrentPage(); after == nullptr) {
    setup.PageIndex = ChooseReplacementPage(setup, handle);
  } else if (after != before) {
    after->MainFrame().RestorePlace(place);
  }
  setup.Redraw = true;
}

}  // namespace foyer
