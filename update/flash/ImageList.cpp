#include "update/flash/ImageList.h"

#include <algorithm>

#include "core/Mouse.h"
#include "core/boot/BootFlow.h"
#include "core/boot/BootMenu.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/post/PostStatus.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/ModalLoop.h"
#include "ui/controls/Clock.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/ListBox.h"
#include "ui/widgets/Button.h"
#include "update/flash/ImageScan.h"

namespace foyer {
namespace {

constexpr int MinimumTextWidth = 29;
constexpr int TextPadding = 32;
constexpr int ScrollBarPadding = 56;
constexpr int ScreenMargin = 64;

class UiImageListPage : public UiListBox {
 public:
  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  bool Done = false;

 private:
  /// The buttons in the order that the arrows and Tab walk them, from the left.
  std::span<UiButton* const> Buttons() const { return {buttons_.data(), buttonCount_}; }
  EFI_STATUS MakeButtons(int widest);
  void LayOut(int textWidth);
  void FocusOn(size_t index);
  EFI_STATUS HandleKey(UiActionCode code);
  void Choose(size_t row);

  UiButton enterSetup_;
  /// At the theme's place, so that the time goes on showing while the list waits.
  UiClock clock_;
  UiButton rescan_;
  UiButton update_;
  std::array<UiButton*, 3> buttons_ = {};
  size_t buttonCount_ = 0;
  /// 0 for the list, then the buttons from the left.
  size_t focus_ = 0;
};

bool AtPowerOn() { return gPostStatus == PostStatus::BootMenu; }

EFI_STATUS UiImageListPage::Initialize() {
  gSetupRequested = false;
  const auto& list = gImageCandidates;
  Vector<String> rows;
  for (size_t i = 0; i < list.Count; ++i) {
    TRY(rows.Append(TRY(String::Copy(list.Entries[list.Order[i]].DisplayName))));
  }
  if (rows.empty()) return EFI_NOT_FOUND;
  Title = HiiGetString(Str::RapidburnListTitle);
  SetItems(std::move(rows));
  SetCallback([this](std::optional<size_t> row) {
    if (row) Choose(*row);
    Done = true;
  });
  clock_.DisplayOnly = true;
  clock_.Bounds = ActiveLayout().ClockRect;
  const int textWidth = std::max(WidestItem(), MinimumTextWidth);
  // The popup grows to hold the row of buttons; only a row wider than the screen has its buttons narrowed.
  TRY(MakeButtons(static_cast<int>(gGraphicsScreen.Width) - 2 * ScreenMargin));
  LayOut(textWidth);
  return EFI_SUCCESS;
}

EFI_STATUS UiImageListPage::MakeButtons(int widest) {
  buttons_[buttonCount_++] = &update_;
  if (AtPowerOn()) buttons_[buttonCount_++] = &enterSetup_;
  buttons_[buttonCount_++] = &rescan_;

  enterSetup_.SetCallback([this] { Done = gSetupRequested = true; });
  rescan_.SetCallback([this] { Done = gRescanRequested = true; });
  update_.SetCallback([this] {
    if (gImageCandidates.Count == 0) return;
    Choose(Selected());
    Done = true;
  });

  const std::pair<UiButton*, Str> labels[] = {
      {&enterSetup_, Str::EnterSetup}, {&rescan_, Str::RescanDevice}, {&update_, Str::UpdateButton}};
  int labelWidth = 0;
  for (const auto& [button, label] : labels) {
    labelWidth = std::max(labelWidth, GetStringPixelWidth(HiiGetString(label), BodyFont()));
  }
  // A row of buttons wider than the list is narrowed, and labels that no longer fit end in "...".
  const int count = static_cast<int>(buttonCount_);
  const int width =
      std::min(labelWidth + LabelPadding, std::max(LabelPadding, (widest - (count - 1) * ButtonGap) / count));
  for (const auto& [button, label] : labels) {
    button->SetThemedFaces();
    TRY(button->SetFittedText(HiiGetString(label), width - LabelPadding));
    button->SetDimensions({width, ActiveLayout().PopupButtonHeight});
  }
  return EFI_SUCCESS;
}

void UiImageListPage::LayOut(int textWidth) {
  const ScreenLayout& layout = ActiveLayout();
  const auto [side, top, bottom] = layout.ListBoxMetrics;
  const Extent button = update_.Bounds.Size();
  const int count = static_cast<int>(buttonCount_);
  const int rowWidth = count * button.Width + (count - 1) * ButtonGap;
  const int listWidth = textWidth + (HasScrollBar() ? ScrollBarPadding : TextPadding);
  CenterOnScreen({std::max(listWidth, rowWidth) + 2 * side, top + TitleRowHeight + VisibleRows() * layout.RowHeight +
                                                                bottom + ButtonGap + button.Height + ButtonGap});
  const int scrollBarRoom = HasScrollBar() ? ScrollBarPadding - TextPadding : 0;
  PlaceRows(
      {Bounds.X + side, Bounds.Y + top + TitleRowHeight, Bounds.Width - 2 * side - scrollBarRoom, layout.RowHeight});
  int x = Bounds.Center().X - rowWidth / 2;
  for (UiButton* part : Buttons()) {
    part->SetPosition({x, Bounds.Bottom() - ButtonGap - button.Height});
    x += button.Width + ButtonGap;
  }
}

EFI_STATUS UiImageListPage::Draw() {
  TRY(UiListBox::Draw());
  for (UiButton* part : Buttons()) TRY(part->Draw());
  TRY(clock_.Draw());
  return DrawButtonSeparator(update_.Bounds.Y);
}

void UiImageListPage::Choose(size_t row) { gBootMenuSelection = static_cast<uint16_t>(row); }

void UiImageListPage::FocusOn(size_t index) {
  focus_ = index;
  Focused = index == 0;
  for (size_t i = 0; i < buttonCount_; ++i) buttons_[i]->SetFocus(i + 1 == index);
}

EFI_STATUS UiImageListPage::HandleKey(UiActionCode code) {
  const size_t last = buttonCount_;
  switch (code) {
    case ActionRight:
      if (focus_ == 0) return EFI_UNSUPPORTED;
      // At power-on the focus wraps round the buttons; in setup it stops at the ends.
      FocusOn(focus_ < last ? focus_ + 1 : (AtPowerOn() ? 1 : last));
      return EFI_SUCCESS;
    case ActionLeft:
      if (focus_ == 0) return EFI_UNSUPPORTED;
      FocusOn(focus_ > 1 ? focus_ - 1 : (AtPowerOn() ? last : 1));
      return EFI_SUCCESS;
    case ActionTab: FocusOn(focus_ < last ? focus_ + 1 : 0); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

EFI_STATUS UiImageListPage::HandleAction(ActionRecord& action) {
  for (UiButton* part : Buttons()) {
    if (const EFI_STATUS status = part->HandleAction(action); status != EFI_UNSUPPORTED) return status;
  }
  // The list takes the arrows, the page keys and Esc also while a button has the focus, and then has the focus itself.
  const EFI_STATUS status = UiListBox::HandleAction(action);
  if (Succeeded(status)) FocusOn(0);
  if (status != EFI_UNSUPPORTED) return status;
  return action.IsKey() ? HandleKey(action.KeyCode()) : clock_.HandleAction(action);
}

}  // namespace

EFI_STATUS RapidburnShowImageList() {
  auto page = TRY(Make<UiImageListPage>());
  TRY(page->Initialize());
  if (AtPowerOn()) {
    MouseInit();
    MouseRestore(&gGraphicsScreen.Pointer);
  }
  while (true) {
    page->Done = false;
    TRY(RunModal(*page, [&page] { return page->Done; }));
    const ImageCandidate* chosen = SelectedImageCandidate();
    if (chosen == nullptr || gRescanRequested || gSetupRequested) break;
    const String question = TRY(Format(HiiGetString(Str::UpdateQuestion).View(), chosen->DisplayName.View()));
    if (ShowMessageBoxText(HiiGetString(Str::RapidburnTitle), question, MessageBoxType::YesNo) == FirstButton) break;
    gBootMenuSelection = NoBootMenuSelection;
  }
  if (AtPowerOn()) MouseStop();
  return EFI_SUCCESS;
}

}  // namespace foyer
