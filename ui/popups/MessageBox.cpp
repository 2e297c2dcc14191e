#include "ui/popups/MessageBox.h"

#include <algorithm>

#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "graphics/text/Lines.h"
#include "strings/Tokens.h"
#include "ui/ModalLoop.h"

namespace foyer {
namespace {

/// The least that stays free of the screen's width and height.
constexpr int ScreenMargin = 20;
constexpr int ProgressBarLift = 19;

MessageBoxType ButtonsOf(MessageBoxType type) { return MessageBoxType(std::to_underlying(type) & 0x0F); }

std::span<const Str> StandardLabels(MessageBoxType type) {
  static constexpr Str OkCancel[] = {Str::Ok, Str::Cancel};
  static constexpr Str YesNo[] = {Str::Yes, Str::No};
  switch (type) {
    case MessageBoxType::TextOnly:
    case MessageBoxType::CustomButtons:
    case MessageBoxType::Progress:
    case MessageBoxType::NoButtons: return {};
    case MessageBoxType::OkCancel: return OkCancel;
    case MessageBoxType::YesNo:
    case MessageBoxType::YesNoPreferNo: return YesNo;
    default: return std::span(OkCancel).first(1);
  }
}

int WidestLine(std::u16string_view text) {
  int widest = 0;
  while (!text.empty()) {
    const size_t length = std::min(text.find_first_of(u"\r\n"), text.size());
    widest = std::max(widest, GetStringPixelWidth(text.substr(0, length), BodyFont()));
    text.remove_prefix(std::min(length + 1, text.size()));
  }
  return widest;
}

}  // namespace

EFI_STATUS UiMessageBox::Initialize(std::u16string_view title, std::u16string_view message, MessageBoxType type,
                                    std::span<const String> customLabels) {
  type_ = ButtonsOf(type);
  if (type_ == MessageBoxType::YesNoPreferNo) choice_ = SecondButton;
  Title = TRY(String::Copy(title));
  TRY(SetMessage(message));
  TRY(LabelButtons(customLabels));
  FitToText(message);
  PlaceButtons();
  return EFI_SUCCESS;
}

EFI_STATUS UiMessageBox::SetMessage(std::u16string_view message) {
  memo_.SetText(TRY(String::Copy(message)));
  // A box already on screen keeps its size, so a new message gets the whole width inside it.
  if (Bounds.Width > 0) {
    const int inside = Bounds.Width - 2 * ActiveLayout().MessageBoxMetrics.SideMargin;
    memo_.SetDimensions({inside, memo_.Bounds.Height});
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiMessageBox::LabelButtons(std::span<const String> customLabels) {
  const bool custom = type_ == MessageBoxType::CustomButtons;
  const std::span<const Str> standard = StandardLabels(type_);
  buttonCount_ = std::min(custom ? customLabels.size() : standard.size(), MaximumButtons);
  for (size_t index = 0; index < buttonCount_; ++index) {
    UiButton& button = buttons_[index];
    button.SetFaces(std::span(ActiveLayout().PopupButtonImages).first(2));
    button.SetCallback([this, index] { answer_ = static_cast<uint8_t>(index); });
    const String standardLabel = custom ? String() : HiiGetString(standard[index]);
    TRY(button.SetFittedText(custom ? customLabels[index] : standardLabel, button.Bounds.Width));
  }
  return EFI_SUCCESS;
}

/// A message too wide for the screen wraps inside the box rather than run past its edge, and one too long for it
/// scrolls rather than leave the screen.
void UiMessageBox::FitToText(std::u16string_view message) {
  const ScreenLayout& layout = ActiveLayout();
  const auto& metrics = layout.MessageBoxMetrics;
  const int line = BodyFont().LineHeight();
  const int besideMemo = layout.PopupFrameMetrics.MessageBoxWidth + metrics.ExtraWidth;
  const int aroundMemo = line + metrics.MemoTop + metrics.FirstGap + metrics.SecondGap + metrics.BottomGap +
                         (type_ != MessageBoxType::TextOnly ? metrics.ButtonRowHeight : 0);

  // A caller's own buttons are laid out too, and each gets its width and a margin, so that four never overlap.
  const int buttonRow = static_cast<int>(buttonCount_) * (metrics.ButtonWidth + metrics.SideMargin);
  const int textWidth = std::max(GetStringPixelWidth(Title, TitleFont), WidestLine(message));
  const int widest = gGraphicsScreen.Width - metrics.ExtraWidth - ScreenMargin;
  const int width = std::max({std::min(textWidth + besideMemo, widest), metrics.MinimumWidth, buttonRow});

  // The memo is as wide as the text, unless the screen is not. One that has to scroll takes the box's whole width,
  // which leaves room for its scroll bar.
  memo_.SetDimensions({std::min(textWidth, width - besideMemo), 0});
  const int mostHeight = (gGraphicsScreen.Height - 2 * ScreenMargin - aroundMemo) / line * line;
  if (memo_.GetControlHeight() > mostHeight) memo_.SetDimensions({width - 2 * metrics.SideMargin, 0});
  memo_.SetDimensions({memo_.Bounds.Width, std::min(memo_.GetControlHeight(), mostHeight)});
  CenterOnScreen({width, memo_.Bounds.Height + aroundMemo});
  memo_.SetPosition({Bounds.X + metrics.SideMargin, Bounds.Y + metrics.MemoTop + line});
}

/// Each button is centred in its share of the width, and in the room under the message.
void UiMessageBox::PlaceButtons() {
  if (buttonCount_ == 0) return;
  const auto& metrics = ActiveLayout().MessageBoxMetrics;
  const int top = memo_.Bounds.Bottom();
  const int y = top + (Bounds.Bottom() - top - metrics.ButtonRowHeight - metrics.SecondGap) / 2;
  const int share = Bounds.Width / static_cast<int>(buttonCount_);
  for (size_t index = 0; index < buttonCount_; ++index) {
    buttons_[index].SetPosition({Bounds.X + static_cast<int>(index) * share + (share - metrics.ButtonWidth) / 2, y});
  }
}

Rect UiMessageBox::ProgressBarArea() const {
  const auto& metrics = ActiveLayout().MessageBoxMetrics;
  const int spare = Bounds.Height - metrics.ProgressBarHeight - metrics.SecondGap - metrics.MemoTop -
                    memo_.Bounds.Height - ProgressBarLift;
  return {Bounds.X + metrics.SideMargin, memo_.Bounds.Bottom() + spare / 2, Bounds.Width - 2 * metrics.SideMargin,
          metrics.ProgressBarHeight};
}

EFI_STATUS UiMessageBox::Draw() {
  TRY(UiPopup::Draw());
  TRY(memo_.Draw());
  for (size_t index = 0; index < buttonCount_; ++index) {
    buttons_[index].SetFocus(index == choice_);
    TRY(buttons_[index].Draw());
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiMessageBox::HandleAction(ActionRecord& action) {
  EFI_STATUS status = UiPopup::HandleAction(action);
  if (status == EFI_ABORTED || action.Code() == ActionEscape) {
    answer_ = SecondButton;
  } else if (action.IsKey()) {
    status = HandleKey(action.Code());
  } else if (action.IsMouse() && HandleMouse(action)) {
    status = EFI_SUCCESS;
  }
  return answer_ ? EFI_ABORTED : status;
}

/// The choice follows the pointer, so that there is only ever one lit button for Enter to mean.
bool UiMessageBox::HandleMouse(ActionRecord& action) {
  bool changed = memo_.HandleAction(action) == EFI_SUCCESS;
  for (size_t index = 0; index < buttonCount_; ++index) {
    if (!action.IsMouseIn(buttons_[index].Bounds)) continue;
    buttons_[index].HandleAction(action);
    buttons_[index].SetFlags(ButtonFlags::Highlighted, false);
    changed |= std::exchange(choice_, static_cast<uint8_t>(index)) != index;
  }
  return changed;
}

EFI_STATUS UiMessageBox::HandleKey(UiActionCode code) {
  if (code == ActionLeft && choice_ > 0) --choice_;
  if (code == ActionRight && choice_ + 1U < buttonCount_) ++choice_;
  if (code == ActionUp || code == ActionDown) memo_.ScrollBy(code == ActionUp ? -1 : 1);
  if (code == ActionEnter && type_ != MessageBoxType::TextOnly) answer_ = choice_;
  return EFI_SUCCESS;
}

Result<uint8_t> AskMessageBox(std::u16string_view title, std::u16string_view message, MessageBoxType type) {
  const auto box = TRY(Make<UiMessageBox>());
  TRY(box->Initialize(title, message, type));
  TRY(RunModal(*box));
  return box->Answer().value_or(SecondButton);
}

}  // namespace foyer
