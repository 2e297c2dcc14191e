#include "ui/controls/LanguageSelector.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/security/Passwords.h"
#include "core/lib/HiiString.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/application/Application.h"
#include "ui/controls/SetupControl.h"

namespace foyer {
namespace {

/// Each language's name in its own words, in the order in which an option's text is matched.
constexpr Str LanguageNames[] = {
    Str::NameEnglish, Str::NameFrench,   Str::NameSpanish,           Str::NameGerman,
    Str::NameRussian, Str::NameKorean,   Str::NameItalian,           Str::NameDanish,
    Str::NameFinnish, Str::NameDutch,    Str::NameNorwegian,         Str::NamePortuguese,
    Str::NameSwedish, Str::NameJapanese, Str::NameSimplifiedChinese, Str::NameTraditionalChinese};
constexpr EFI_STRING_ID NoName = 0xFFFF;

}  // namespace

EFI_STATUS UiLanguageSelector::Initialize(const ControlRecord& record) {
  TRY(UiControl::Initialize(record));
  OptionList list = TRY(GetOptionList(Record));
  optionHandle_ = list.HiiHandle;
  options_ = std::move(list.Options);
  TRY(nameTokens_.Resize(options_.size()));
  for (size_t index = 0; index < options_.size(); ++index) {
    const String text = HiiGetString(optionHandle_, options_[index].Token);
    nameTokens_[index] = NoName;
    for (const Str name : LanguageNames) {
      if (std::u16string_view(text) == std::u16string_view(HiiGetString(name))) {
        nameTokens_[index] = TokenOf(name);
        break;
      }
    }
  }
  button_.SetFaces(ActiveLayout().LanguageButtonImages);
  button_.SetCallback([this] { static_cast<void>(Activate()); });
  return EFI_SUCCESS;
}

void UiLanguageSelector::SetPosition(Point position) {
  button_.SetPosition(position);
  UiControl::SetPosition(position);
}

EFI_STATUS UiLanguageSelector::SetFocus(bool focus) {
  if (list_) return EFI_UNSUPPORTED;
  TRY(button_.SetFocus(focus));
  return UiControl::SetFocus(focus);
}

/// A value that is none of the options is replaced, by the default or else by the first.
size_t UiLanguageSelector::CurrentOptionIndex() {
  if (options_.empty()) return 0;
  const QuestionField field = GetQuestionField(Record);
  const auto indexOf = [this](uint64_t value) -> std::optional<size_t> {
    const auto found = std::ranges::find(options_, value, &QuestionOption::Value);
    return found != options_.end() ? std::optional(static_cast<size_t>(found - options_.begin())) : std::nullopt;
  };
  if (const auto index = indexOf(GetCachedNumber(field.Variable, field.Offset, field.Width))) return *index;

  std::optional<size_t> index;
  uint64_t standard = 0;
  const auto bytes = MutableBytesOf(standard).first(std::min<size_t>(field.Width, sizeof(standard)));
  if (Record.DefaultWidth != 0 && Succeeded(GetDefaultField(field.Variable, field.Offset, bytes))) {
    index = indexOf(standard);
  }
  SetCachedNumber(field.Variable, field.Offset, std::min<size_t>(field.Width, 2), options_[index.value_or(0)].Value);
  return index.value_or(0);
}

EFI_STATUS UiLanguageSelector::Draw() {
  if (list_) {
    button_.SetFlags(ButtonFlags::Highlighted | ButtonFlags::Pressed, false);
    button_.SetFlags(ButtonFlags::Disabled, true);
    TRY(button_.Draw());
    return list_->Draw();
  }
  button_.SetFlags(ButtonFlags::Disabled, false);
  current_ = CurrentOptionIndex();
  const EFI_STRING_ID token = current_ < nameTokens_.size() ? nameTokens_[current_] : NoName;
  const String name = token != NoName ? HiiGetString(OwnStringsHandle(), token) : String();
  const FontSize font = button_.Font();
  const Extent size = button_.Bounds.Size();
  button_.SetTextPosition({(size.Width - GetStringPixelWidth(name, font)) / 2, (size.Height - font.Height) / 2 + 2});
  TRY(button_.SetText(name));
  return button_.Draw();
}

EFI_STATUS UiLanguageSelector::Activate() {
  if (list_ || options_.empty()) return EFI_UNSUPPORTED;
  if (gAccessLevel == AccessLevel::User && GetPasswordInstalledState().Any()) return EFI_ACCESS_DENIED;

  Vector<String> texts;
  for (const QuestionOption& option : options_) TRY(texts.Append(HiiGetString(optionHandle_, option.Token)));
  auto list = TRY(Make<UiListBox>());
  const String title = HiiGetString(Str::LanguageListTitle);
  TRY(list->Initialize(title, std::move(texts)));
  list->SetStyle(PopupStyle::Floating);
  list->FillColor = 0x2F2B31;
  list->TitleFont = ActiveLayout().PopupFrameMetrics.TitleFont;
  list->Select(current_);
  list->SetCallback([this](std::optional<size_t> row) {
    listState_ = row ? ListState::Chosen : ListState::Dismissed;
    if (row) current_ = *row;
  });

  // The list opens above the button, and as far right as the screen lets it.
  const ScreenLayout& layout = ActiveLayout();
  const Rect button = button_.Bounds;
  const int line = BodyFont().LineHeight();
  const int rowHeight = line + layout.RowSpacing;
  const auto& metrics = layout.LanguageListMetrics;
  const int textWidth = metrics.ExtraTextWidth + std::max(button.Width, GetStringPixelWidth(title, list->TitleFont)) +
                        (list->HasScrollBar() ? layout.ScrollBarWidth + 8 : 0);
  const int width = metrics.ExtraListWidth + textWidth;
  const int rows = list->VisibleRows();
  const int y = button.Y - (static_cast<int>(options_.size()) + 2) * button.Height + 2;
  const int titleBar = layout.PopupFrameMetrics.TitleBarHeight;
  const int height = rowHeight * rows + layout.ListBoxMetrics.Bottom + layout.ListBoxMetrics.Top + titleBar;
  int x = button.X - width / 4;
  if (x + width >= gGraphicsScreen.Width - 16) x = button.Right() - width;
  list->Bounds = {x, y, width, height};
  list->PlaceRows({x + metrics.TextInset, y + titleBar + layout.ListBoxMetrics.Top, textWidth, rowHeight});

  list_ = std::move(list);
  listState_ = ListState::Waiting;
  Open = true;
  return EFI_SUCCESS;
}

void UiLanguageSelector::CloseList() {
  Retire(std::move(list_));
  Open = false;
}

EFI_STATUS UiLanguageSelector::HandleAction(ActionRecord& action) {
  if (!list_) return action.IsTimer() ? EFI_UNSUPPORTED : button_.HandleAction(action);
  const size_t before = current_;
  const EFI_STATUS status = list_->HandleAction(action);
  if (listState_ == ListState::Waiting) return status;
  // Only now may the list go: it was still at work while it reported.
  const bool changed = listState_ == ListState::Chosen && current_ != before;
  if (listState_ == ListState::Dismissed) current_ = before;
  CloseList();
  if (changed) ApplyLanguageChoice();
  return EFI_SUCCESS;
}

void UiLanguageSelector::ApplyLanguageChoice() {
  const uint64_t value = options_[current_].Value;
  const QuestionField field = GetQuestionField(Record);
  UiValueChangeCallback(Record, BytesOf(value).first(std::min<size_t>(field.Width, sizeof(value))));
  if (Has(Record.Flags, ControlFlags::Interactive)) InvokeControlCallback(Record, EFI_BROWSER_ACTION_CHANGED);
  // The header's tabs and fonts follow the new language at the next draw.
  if (gUiApplication != nullptr) gUiApplication->Repaint = gUiApplication->Redraw = true;
}

}  // namespace foyer
