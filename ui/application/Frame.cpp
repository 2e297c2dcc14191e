// A frame's controls, and drawing them. Scrolling is in FrameScrolling.cpp, and input in FrameInput.cpp.
#include "ui/application/Frame.h"

#include "board/favorites/Favorites.h"
#include "browser/data/SetupLists.h"
#include "browser/forms/Question.h"
#include "browser/special/Lists.h"
#include "core/lib/HiiString.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "strings/Tokens.h"
#include "ui/application/Application.h"
#include "ui/controls/Clock.h"
#include "ui/controls/ControlTypeMap.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {
namespace {

/// Only the first such question is kept.
void KeepLanguageQuestion(ControlRecord record) {
  if (gUiApplication->LanguageQuestion) return;
  auto opcodes = BuildLanguageOneOf(record);
  if (!opcodes) return;
  gUiApplication->LanguageOpcodes = std::move(*opcodes);
  gUiApplication->LanguageQuestion = record;
}

consteval EFI_IFR_STATEMENT PromptRow(Str prompt, Str help) {
  return {.Header = {.Length = sizeof(EFI_IFR_STATEMENT)}, .Prompt = TokenOf(prompt), .Help = TokenOf(help)};
}

constexpr EFI_IFR_STATEMENT RootPageRows[] = {
    PromptRow(Str::FailSafeDefaults, Str::FailSafeDefaultsHelp),
    PromptRow(Str::LoadDefaults, Str::LoadDefaultsHelp),
    PromptRow(Str::SaveAndExit, Str::SaveAndExitHelp),
    PromptRow(Str::DiscardAndExit, Str::DiscardAndExitHelp),
    PromptRow(Str::SaveChangesAndExit, Str::SaveChangesAndExitHelp),
    PromptRow(Str::DiscardAndReset, Str::DiscardAndResetHelp),
};

}  // namespace

UiFrame::UiFrame() = default;
UiFrame::~UiFrame() = default;

void UiFrame::MarkRetired() {
  UiObject::MarkRetired();
  for (const Owned<UiControl>& control : controls_) control->MarkRetired();
}

Result<UiControl*> UiFrame::AddControl(const ControlRecord& record) {
  // Questions that get a control of their own kind are known by their English prompts.
  const EFI_STRING_ID token = GetQuestionPrompt(record.Opcode);
  const String prompt = token != 0 ? HiiGetString(record.HiiHandle, token, English) : String();
  if (prompt == u"System Language") {
    KeepLanguageQuestion(record);
    return EFI_UNSUPPORTED;
  }
  TRY(RtcAlarmQuestionHook(*this, record, prompt));
  return Adopt(TRY(CreateControl(record)));
}

Result<UiControl*> UiFrame::Adopt(Owned<UiControl> control) {
  UiControl* adopted = control.Get();
  TRY(controls_.Append(std::move(control)));
  adopted->Frame = Kind();

  const Rect area = Area();
  if (Kind() != FrameKind::Items) {
    adopted->SetDimensions(area.Size());
    adopted->SetPosition(area.Origin());
    focus_ = 0;
    return adopted;
  }
  const ScreenLayout& layout = ActiveLayout();
  adopted->SetDimensions({area.Width - layout.ControlInset - layout.ScrollBarInset, layout.Font.LineHeight()});
  adopted->SetPosition({area.X + layout.ControlInset, area.Y});
  if (!focus_) FocusControl(controls_.size() - 1);
  return adopted;
}

void UiFrame::AddPageControls(const PageRecord& page) {
  // A record that gets no control is passed over.
  for (const ControlRecord* record : page.Controls) static_cast<void>(AddControl(*record));
  if (page.PageId != 0) return;
  RemoveControls();
  AddRootPageRows();
}

void UiFrame::AddRootPageRows() {
  for (const EFI_IFR_STATEMENT& row : RootPageRows) {
    ControlRecord record = {};
    record.HiiHandle = OwnStringsHandle();
    record.Type = ControlType::Prompt;
    record.Flags = ControlFlags::Visible;
    record.Opcode = &row.Header;
    if (!AddControl(record)) return;
  }
}

void UiFrame::RemoveControls() {
  for (Owned<UiControl>& control : controls_) Retire(std::move(control));
  controls_.Truncate(0);
  focus_.reset();
  firstVisible_ = lastVisible_ = 0;
}

UiControl* UiFrame::FocusedControl() const { return focus_ ? controls_[*focus_].Get() : nullptr; }

UiControl* UiFrame::OpenControl() const {
  UiControl* control = FocusedControl();
  return control != nullptr && control->Open ? control : nullptr;
}

EFI_STATUS UiFrame::Draw() {
  if (Kind() == FrameKind::Items) return DrawRows();
  UiControl* control = FocusedControl();
  if (control == nullptr) return EFI_UNSUPPORTED;
  if (Kind() == FrameKind::Help) TRY(CreateHelpPanelLayers());
  if (Kind() == FrameKind::Clock) control->SetFocus(gUiHeaderFocus == HeaderFocus::Clock);
  if (Kind() == FrameKind::Language) control->SetFocus(gUiHeaderFocus == HeaderFocus::LanguageSelector);
  return control->Draw();
}

EFI_STATUS UiFrame::DrawRows() {
  if (UiControl* open = OpenControl()) return open->Draw();
  TRY(CreateFrameBackgroundLayer(Area()));
  if (controls_.empty()) {
    DrawFavoriteButtons(*this);
    return EFI_UNSUPPORTED;
  }

  const int total = HeightOfRows(0, controls_.size());
  const bool scrolls = total > UsableHeight();
  if (!scrolls) firstVisible_ = 0;
  PlaceRows();
  SettleFocus();
  // The mark button shows the focused row's mark, so it waits for a row that has just been hidden to lose the focus.
  DrawFavoriteButtons(*this);
  if (focus_) FollowFocus(FocusedControl()->Bounds);
  for (size_t index = firstVisible_; index <= lastVisible_; ++index) controls_[index]->Draw();

  if (scrolls) return DrawScrollBar(total);
  scrollBar_.Reset();
  return EFI_SUCCESS;
}

void UiFrame::PlaceRows() {
  ShowFrom(firstVisible_);
  int y = Area().Y + ActiveLayout().FrameMargins.Top;
  for (size_t index = firstVisible_; index <= lastVisible_; ++index) {
    controls_[index]->SetPosition({controls_[index]->Bounds.X, y});
    y += RowHeight(index);
  }
}

EFI_STATUS UiFrame::DrawScrollBar(int total) {
  if (!scrollBar_) {
    const ScreenLayout& layout = ActiveLayout();
    const Rect area = Area();
    scrollBar_ = TRY(Make<UiScrollBar>());
    scrollBar_->SetCallback([this](const ScrollEvent& event) { Scroll(event); });
    scrollBar_->SetPosition(
        {area.Right() - layout.ScrollBarInset + layout.ScrollBarOffset, area.Y + layout.ScrollBarVMargin / 2});
    scrollBar_->SetDimensions({layout.ScrollBarWidth, area.Height - layout.ScrollBarVMargin});
  }
  const int above = HeightOfRows(0, firstVisible_);
  scrollBar_->SetRange(above, above + HeightOfRows(firstVisible_, lastVisible_ + 1), total);
  return scrollBar_->Draw();
}

}  // namespace foyer
