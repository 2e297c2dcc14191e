#include "ui/application/Page.h"

#include "browser/data/SetupLists.h"
#include "core/lib/HiiString.h"
#include "graphics/screen/Screen.h"
#include "ui/application/Application.h"
#include "ui/controls/Clock.h"
#include "ui/controls/ControlTypeMap.h"
#include "ui/controls/LanguageSelector.h"
#include "ui/controls/Memo.h"
#include "ui/controls/PageMenu.h"
#include "ui/popups/TimedBox.h"
#include "ui/widgets/Tooltip.h"

namespace foyer {

EFI_STATUS UiPage::Initialize(const PageRecord& record) {
  Record = record;
  for (const FrameLayoutRecord& layout : ActiveLayout().FrameTable) {
    UiFrame& frame = Frame(layout.Kind);
    frame.Initialize(layout);
    TRY(FillFrame(frame, record));
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiPage::FillFrame(UiFrame& frame, const PageRecord& record) {
  switch (frame.Kind()) {
    case FrameKind::Items: frame.AddPageControls(record); break;
    case FrameKind::Header: TRY(frame.Adopt(TRY(Make<UiPageMenu>()))); break;
    case FrameKind::Help: {
      const ScreenLayout& layout = ActiveLayout();
      const Rect area = frame.Area();
      help_ = static_cast<UiMemo*>(TRY(frame.Adopt(TRY(Make<UiMemo>()))));
      help_->SetPosition({area.X + layout.PopupMemoMargin, layout.HelpTextY});
      help_->SetDimensions({area.Width - 2 * layout.PopupMemoMargin, layout.PopupMemoHeight});
      break;
    }
    case FrameKind::Clock: TRY(frame.Adopt(TRY(Make<UiClock>()))); break;
    case FrameKind::Language: TRY(AddLanguageSelector()); break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiPage::AddLanguageSelector() {
  UiFrame& frame = Frame(FrameKind::Language);
  if (!gUiApplication->LanguageQuestion || !frame.Controls().empty()) return EFI_SUCCESS;
  TRY(frame.Adopt(TRY(MakeControl<UiLanguageSelector>(*gUiApplication->LanguageQuestion))));
  return EFI_SUCCESS;
}

void UiPage::MarkRetired() {
  UiObject::MarkRetired();
  for (UiFrame& frame : frames_) frame.MarkRetired();
}

UiFrame* UiPage::OpenFrame() {
  for (UiFrame& frame : frames_) {
    if (frame.OpenControl() != nullptr) return &frame;
  }
  return nullptr;
}

UiControl* UiPage::FindControlObject(const ControlRecord& record) {
  for (const Owned<UiControl>& control : MainFrame().Controls()) {
    const ControlRecord& other = control->Record;
    if (other.HiiHandle == record.HiiHandle && other.Type == record.Type && other.QuestionId == record.QuestionId) {
      return control.Get();
    }
  }
  return nullptr;
}

EFI_STATUS UiPage::Draw() {
  if (UiFrame* open = OpenFrame()) {
    open->Draw();
    if (open->Kind() != FrameKind::Clock) Frame(FrameKind::Clock).Draw();
    return EFI_SUCCESS;
  }
  for (UiFrame& frame : frames_) {
    // By now the main frame has settled where its focus is.
    if (frame.Kind() == FrameKind::Help) UpdateHelp();
    frame.Draw();
  }
  DrawTooltip();
  DrawTimedInfoBox();
  return EFI_SUCCESS;
}

void UiPage::UpdateHelp() {
  const UiControl* control = MainFrame().FocusedControl();
  const bool hasHelp = control != nullptr && control->Record.HelpToken != 0;
  help_->SetText(hasHelp ? HiiGetString(control->Record.HiiHandle, control->Record.HelpToken) : String());
}

EFI_STATUS UiPage::HandleAction(ActionRecord& action) {
  const EFI_STATUS status = Route(action);
  // The tooltip only watches: a key that it reacts to still goes on to the hot keys.
  const bool tooltipChanged = OfferToTooltip(action) == EFI_SUCCESS;
  return tooltipChanged && !action.IsKey() ? EFI_SUCCESS : status;
}

EFI_STATUS UiPage::Route(ActionRecord& action) {
  if (UiFrame* open = OpenFrame()) {
    open->HandleAction(action);
    return EFI_SUCCESS;
  }
  if (action.IsKey() && HandleHeaderFocusKey(action.Code()) == EFI_SUCCESS) return EFI_SUCCESS;

  for (UiFrame& frame : frames_) {
    if (IsRetired()) return EFI_SUCCESS;
    if (frame.HandleAction(action) != EFI_SUCCESS) continue;
    if (IsRetired() || !action.IsTimer() || frame.Kind() != FrameKind::Clock) return EFI_SUCCESS;
    // A tick that only the clock wanted changes only the clock: the rest of the page need not be drawn again.
    const DrawingGuard guard;
    frame.Draw();
    UpdateScreen();
    return EFI_UNSUPPORTED;
  }

  if (Has(Record.Flags, PageFlags::Modal)) {
    if (action.IsKey()) action.ClearAction();
    return EFI_UNSUPPORTED;
  }
  return action.Code() == ActionEscape && GoToParent() ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

/// A part of the header that the page lacks is passed over, so that Tab never comes to rest on nothing.
HeaderFocus UiPage::NextHeaderFocus() {
  if (gUiHeaderFocus < HeaderFocus::HelpText && help_->IsScrollable()) return HeaderFocus::HelpText;
  if (gUiHeaderFocus < HeaderFocus::LanguageSelector && Widget(FrameKind::Language) != nullptr) {
    return HeaderFocus::LanguageSelector;
  }
  if (gUiHeaderFocus < HeaderFocus::Clock && Widget(FrameKind::Clock) != nullptr) return HeaderFocus::Clock;
  return HeaderFocus::MainFrame;
}

EFI_STATUS UiPage::HandleHeaderFocusKey(UiActionCode code) {
  if (code == ActionTab) {
    gUiHeaderFocus = NextHeaderFocus();
    return EFI_SUCCESS;
  }
  if (gUiHeaderFocus == HeaderFocus::MainFrame) return EFI_UNSUPPORTED;
  if (code != ActionUp && code != ActionDown && code != ActionEnter) {
    gUiHeaderFocus = HeaderFocus::MainFrame;
    gUiApplication->Redraw = true;
    return EFI_UNSUPPORTED;
  }

  if (gUiHeaderFocus == HeaderFocus::HelpText) {
    if (!help_->IsScrollable()) return EFI_UNSUPPORTED;
    if (code != ActionEnter) help_->ScrollBy(code == ActionUp ? -1 : 1);
    return EFI_SUCCESS;
  }
  UiControl* widget = Widget(gUiHeaderFocus == HeaderFocus::Clock ? FrameKind::Clock : FrameKind::Language);
  if (widget != nullptr) widget->Activate();
  return EFI_SUCCESS;
}

bool UiPage::GoToParent() {
  if (Record.ParentPageId == 0 || Record.ParentPageId == Record.PageId) return false;
  if (IsCurrentPageInconsistent()) return true;
  MainFrame().Rewind();
  gUiApplication->ShowPage(Record.ParentPageId);
  return true;
}

}  // namespace foyer
