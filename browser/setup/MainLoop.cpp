#include "browser/setup/MainLoop.h"

#include "browser/forms/Conditions.h"
#include "browser/setup/Saving.h"
#include "browser/special/Expansion.h"
#include "core/HookTable.h"
#include "core/Mouse.h"
#include "core/lib/Debug.h"
#include "core/lib/Scope.h"
#include "core/post/PostStatus.h"
#include "core/post/TextScreen.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "platform/uefi/SimpleTextOutput.h"
#include "ui/GraphicsSession.h"
#include "ui/application/Application.h"
#include "ui/input/UiAction.h"

namespace foyer {
namespace {

constexpr uint32_t SetupStartedCode = 0x03050006;

bool IsVisible(const UiPage* page) { return page != nullptr && !Has(page->Record.Flags, PageFlags::Hidden); }

/// A start page that could not be made is passed over like a hidden one: the first visible tab, not the root, shows.
size_t ChooseFirstPage(const UiApplication& setup, size_t wanted) {
  if (wanted != 0 && IsVisible(setup.Page(wanted))) return wanted;
  for (size_t index = 1; index < setup.PageCount(); ++index) {
    if (IsVisible(setup.Page(index)) && setup.Page(index)->Record.ParentPageId == 0) return index;
  }
  if (setup.Page(wanted) != nullptr) return wanted;
  size_t first = 0;
  while (first < setup.PageCount() && setup.Page(first) == nullptr) ++first;
  return first;
}

/// Undoes a switch to a page that is not there, or away from one that is inconsistent.
void SettlePageSwitch(UiApplication& setup, size_t shown) {
  if (setup.PageIndex == shown) return;
  const PageRecord* left = GetPageRecord(shown);
  if (setup.CurrentPage() == nullptr || (left != nullptr && left->HiiHandle != nullptr && CheckInconsistency(*left))) {
    setup.PageIndex = shown;
  }
}

/// Makes the rows of a page anew, when some of them stand for lists that can have changed.
void RefreshSpecialControls(UiPage& page) {
  const PageRecord* record = GetPageRecord(page.Record.PageId);
  if (record == nullptr || !HasSpecialControls(*record)) return;
  UiFrame& frame = page.MainFrame();
  const UiFrame::Place place = frame.SavePlace();
  frame.RemoveControls();
  ExpandPage(*record, [&frame](const ControlRecord& control, Buffer opcodes) {
    if (const auto row = frame.AddControl(control)) (*row)->OwnedOpcodes = std::move(opcodes);
  });
  frame.RestorePlace(place);
}

void DrawCurrentPage(UiApplication& setup) {
  if (std::exchange(setup.Repaint, false)) {
    ClearPostScreen(EFI_WHITE | EFI_BACKGROUND_BLUE);
    ForgetVideoContents();
    CreateBackgroundLayers();
  }
  // An open list or edit belongs to one of the rows, so they wait until it has closed.
  if (setup.Redraw && !setup.CurrentPage()->HasActiveEdit()) {
    RefreshSpecialControls(*setup.CurrentPage());
    setup.Redraw = false;
  }
  const DrawingGuard guard;
  setup.Draw();
  UpdateScreen();
}

/// True when somebody took the action.
bool Dispatch(UiApplication& setup, UiAction& action) {
  const bool onlyEscape = Has(setup.CurrentPage()->Record.Flags, PageFlags::OnlyEscape);
  if (Succeeded(setup.OfferToCurrentPage(action))) return true;
  if (onlyEscape && action.IsKey() && action.Code() != ActionEscape) return false;
  if (Succeeded(setup.HandleAction(action))) return true;
  if (action.IsKey()) CallKeyHandledHook();
  return false;
}

void RunMainLoop(UiApplication& setup) {
  gPostStatus = PostStatus::InSetup;
  UiAction action;
  size_t shown = setup.PageIndex;
  bool changed = true;
  while (!setup.Leave) {
    SettlePageSwitch(setup, shown);
    if (setup.CurrentPage() == nullptr) break;
    shown = setup.PageIndex;
    action.ClearAction();
    if (changed || setup.Redraw) DrawCurrentPage(setup);
    changed = Succeeded(action.GetAction()) && Dispatch(setup, action);
  }
}

}  // namespace

EFI_STATUS RunSetupScreen(size_t startPage) {
  ResizeTextScreen(FullTextScreen);
  // The teardown stops the screen, once the drivers have been told that their forms close.
  TRY(StartGraphicsScreen());
  MouseInit();
  MouseRestore(&gGraphicsScreen.Pointer);
  const Finally stopMouse(MouseStop);

  const auto setup = TRY(Make<UiApplication>());
  const ScopedValue running(gUiApplication, setup.Get());
  TRY(setup->Initialize());
  SetResetPending(false);
  setup->PageIndex = ChooseFirstPage(*setup, startPage);
  ReportStatusCodeEx(StatusCodeType::Progress, SetupStartedCode);
  RunMainLoop(*setup);
  return EFI_SUCCESS;
}

void ReenterSetupScreen() {
  UiApplication& setup = *gUiApplication;
  setup.Repaint = true;
  RunMainLoop(setup);
  setup.Leave = false;
}

}  // namespace foyer
