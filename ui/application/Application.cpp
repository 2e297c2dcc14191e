#include "ui/application/Application.h"

#include <algorithm>

#include "browser/forms/Conditions.h"
#include "browser/forms/FormSets.h"
#include "browser/setup/Saving.h"
#include "core/lib/Event.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "ui/application/Header.h"
#include "ui/application/Hotkeys.h"

namespace foyer {

constinit UiApplication* gUiApplication = nullptr;
constinit HeaderFocus gUiHeaderFocus = HeaderFocus::MainFrame;

namespace {

/// A lock key, or a modifier going up or down: nothing that anyone should answer.
bool IsBareModifier(const KeyCodeRecord& key) {
  constexpr uint32_t CapsLock = 31;
  constexpr uint32_t NumLock = 85;
  constexpr uint32_t ScrollLock = 103;
  if (key.PhysicalKey == CapsLock || key.PhysicalKey == NumLock || key.PhysicalKey == ScrollLock) return true;
  return key.ScanCode == 0 && key.UnicodeChar == 0;
}

}  // namespace

UiApplication::UiApplication() = default;

UiApplication::~UiApplication() {
  DestroyRetiredObjects();
  gUiHeaderFocus = HeaderFocus::MainFrame;
}

EFI_STATUS UiApplication::Initialize() {
  if (CurrentLists().PageCount() == 0) return EFI_OUT_OF_RESOURCES;
  header_ = TRY(Make<UiHeader>());
  TRY(pages_.Resize(CurrentLists().PageCount()));
  // A page that cannot be built leaves its slot empty, and the others keep their ids.
  for (size_t index = 0; index < pages_.size(); ++index) AddPage(*GetPageRecord(index));
  // Without a page of any form set, the root page's own rows are what the user can see and leave by.
  if (std::ranges::none_of(pages_, [](const Owned<UiPage>& page) { return page.Get() != nullptr; })) {
    TRY(BuildPage(*GetPageRecord(0)));
  }
  // Pages built before the one that holds the language question get its selector now.
  for (const Owned<UiPage>& page : pages_) {
    if (page) page->AddLanguageSelector();
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiApplication::Draw() {
  UiPage* page = CurrentPage();
  return page != nullptr ? page->Draw() : EFI_NOT_FOUND;
}

EFI_STATUS UiApplication::HandleAction(ActionRecord& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const UiHotkey* hotkey = FindApplicationHotkey(action.Key);
  if (hotkey == nullptr) return IsBareModifier(action.Key) ? EFI_SUCCESS : EFI_UNSUPPORTED;
  hotkey->Handler();
  action.ClearAction();
  return EFI_SUCCESS;
}

EFI_STATUS UiApplication::OfferToCurrentPage(ActionRecord& action) {
  const bool nested = inAction_;
  const ScopedValue inAction(inAction_, true);
  const EFI_STATUS status = CurrentPage() != nullptr ? CurrentPage()->HandleAction(action) : EFI_UNSUPPORTED;
  // A hand-over from inside a callback runs the loop again, under an action that still needs its objects and forms.
  if (nested) return status;

  // What other drivers have changed meanwhile waits for the user to finish an edit.
  if (CurrentPage() == nullptr || !CurrentPage()->HasActiveEdit()) {
    RefreshSignalledQuestions();
    // The action keeps its own answer: taken for the changes', a key the page did not take would not reach the rest.
    if (ApplyHiiPackageNotifications() == EFI_SUCCESS) Redraw = true;
  }
  DestroyRetiredObjects();
  return status;
}

EFI_STATUS UiApplication::AddPage(const PageRecord& record) {
  // A page's id is its place in the page list; any other is not one that a link could reach.
  const size_t index = record.PageId;
  if (index >= CurrentLists().PageCount()) return EFI_INVALID_PARAMETER;
  if (index >= pages_.size()) TRY(pages_.Resize(index + 1));
  RemovePage(index);
  if (record.HiiHandle == nullptr || record.HiiHandle == RemovedPageHandle()) return EFI_SUCCESS;
  return BuildPage(record);
}

EFI_STATUS UiApplication::BuildPage(const PageRecord& record) {
  // Conditions that are evaluated while the controls are made must see their own page as the current one.
  const ScopedValue current(PageIndex, size_t{record.PageId});
  auto page = TRY(Make<UiPage>());
  TRY(page->Initialize(record));
  pages_[record.PageId] = std::move(page);
  return EFI_SUCCESS;
}

void UiApplication::RemovePage(size_t index) {
  if (index < pages_.size()) Retire(std::move(pages_[index]));
}

void UiApplication::ShowPage(size_t index) {
  if (Page(index) != nullptr) PageIndex = index;
  Redraw = true;
}

UiPage* CurrentUiPage() { return gUiApplication != nullptr ? gUiApplication->CurrentPage() : nullptr; }

bool IsCurrentPageInconsistent() {
  const PageRecord* record = gUiApplication != nullptr ? GetPageRecord(gUiApplication->PageIndex) : nullptr;
  return record != nullptr && CheckInconsistency(*record);
}

void UiGoToParentPage() {
  UiPage* page = CurrentUiPage();
  if (page == nullptr) return;
  if (page->Record.ParentPageId == 0) {
    gUiApplication->Leave = DiscardChangesAndExit();
  } else {
    page->GoToParent();
  }
}

void UiFrameRefreshClock() {
  UiPage* page = CurrentUiPage();
  if (page != nullptr) page->Frame(FrameKind::Clock).Draw();
}

namespace {

// Runs at TPL_NOTIFY, so it never runs again before it has returned.
void PageClockNotify(EFI_EVENT event, void*) {
  static_cast<void>(DrawFromTimer([] { UiFrameRefreshClock(); }));
  gBootServices->SetTimer(event, TimerRelative, Seconds(1));
}

}  // namespace

void StartPageClock(EFI_EVENT& timer) {
  if (timer != nullptr) return;
  auto created = CreateTimerEvent(PageClockNotify, nullptr, TimerRelative, Seconds(1), TPL_NOTIFY);
  if (created) timer = created->Release();
}

void CatchUpPageClock(EFI_EVENT timer) {
  if (timer != nullptr) gBootServices->SignalEvent(timer);
}

void StopPageClock(EFI_EVENT& timer) {
  if (timer == nullptr) return;
  gBootServices->SetTimer(timer, TimerCancel, 0);
  gBootServices->CloseEvent(std::exchange(timer, nullptr));
}

}  // namespace foyer
