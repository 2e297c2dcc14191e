#include "ui/controls/Memo.h"

#include <algorithm>

#include "browser/forms/Question.h"
#include "core/lib/HiiString.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Lines.h"
#include "ui/application/Application.h"

namespace foyer {
namespace {

std::u16string_view WithoutMenuIcon(std::u16string_view text) {
  constexpr size_t GuidAndBlank = 37;
  if (!text.starts_with(MenuIconPrefix)) return text;
  return text.substr(std::min(text.size(), MenuIconPrefix.size() + GuidAndBlank));
}

/// Draws the separator line or the picture that a text stands for. False for an ordinary text.
bool DrawStandIn(std::u16string_view text, Rect area) {
  constexpr Point PictureOffset = {0, 19};
  if (text != u"STR_LINE") return CreateFfsGuidImageLayer(area.Origin() + PictureOffset, text) != EFI_UNSUPPORTED;
  CreateSeparatorLayer(area);
  return true;
}

int CountLines(std::u16string_view text, int width) {
  return WrapTextToWidth(WithoutMenuIcon(text), BodyFont(), width).ValueOr().LineCount;
}

}  // namespace

EFI_STATUS UiSubtitle::Initialize(const ControlRecord& record) {
  TRY(UiControl::Initialize(record));
  TakeBoardColors();
  // A subtitle's text keeps the colour of the page.
  Colors.Foreground = 0;
  return EFI_SUCCESS;
}

String UiSubtitle::Text() const { return HiiGetString(Record.HiiHandle, GetFormTitle(Record.Opcode)); }

void UiSubtitle::SetDimensions(Extent size) {
  const ScreenLayout& layout = ActiveLayout();
  const int rowHeight = size.Height + layout.RowPadding;
  const int mostRows = (layout.ItemsArea.Height - layout.FrameMargins.Top - layout.FrameMargins.Bottom) / rowHeight;
  UiControl::SetDimensions({size.Width, rowHeight * std::clamp(CountLines(Text(), size.Width), 1, mostRows)});
}

EFI_STATUS UiSubtitle::Draw() {
  if (!IsShown()) return EFI_UNSUPPORTED;
  const String text = Text();
  if (DrawStandIn(text, Bounds)) return EFI_SUCCESS;
  return DrawStringAt(Bounds, WithoutMenuIcon(text),
                      {.Font = BodyFont(),
                       .Flags = TextLayoutFlags::Left | TextLayoutFlags::Wrap | TextLayoutFlags::Ellipsis,
                       .Foreground = IsGrayedOut() ? Colors::DisabledText : Colors::White});
}

EFI_STATUS UiSubtitle::HandleAction(ActionRecord& action) {
  return action.IsTimer() && refresh_.Elapsed(Record) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void UiMemo::SetText(String text) {
  if (text == text_.View()) return;
  text_ = std::move(text);
  lines_ = {};
}

void UiMemo::SetDimensions(Extent size) {
  UiControl::SetDimensions(size);
  lines_ = {};
}

int UiMemo::GetControlHeight() const { return CountLines(text_, Bounds.Width) * BodyFont().LineHeight(); }

EFI_STATUS UiMemo::WrapText() {
  const std::u16string_view text = WithoutMenuIcon(text_);
  const int rows = Bounds.Height / BodyFont().LineHeight();
  auto wrapped = TRY(WrapTextToWidth(text, BodyFont(), Bounds.Width));
  scrollBar_.Reset();
  hover_ = false;

  if (wrapped.LineCount > rows) {
    const int barWidth = ActiveLayout().ScrollBarWidth;
    wrapped = TRY(WrapTextToWidth(text, BodyFont(), Bounds.Width - barWidth));
    scrollBar_ = TRY(Make<UiScrollBar>());
    scrollBar_->SetCallback([this](const ScrollEvent& event) { window_.Follow(event); });
    scrollBar_->SetPosition({Bounds.Right() - barWidth, Bounds.Y});
    scrollBar_->SetDimensions({barWidth, Bounds.Height});
  }
  window_ = {.Visible = rows, .Total = wrapped.LineCount};
  lines_ = std::move(wrapped.Lines);
  return EFI_SUCCESS;
}

Color UiMemo::TextColor() const {
  const bool lit = Frame == FrameKind::Help && (hover_ || gUiHeaderFocus == HeaderFocus::HelpText);
  return lit ? Colors::SelectedText : Colors::White;
}

EFI_STATUS UiMemo::Draw() {
  if (lines_.IsNull()) TRY(WrapText());
  if (window_.Total == 0 || DrawStandIn(text_, Bounds)) return EFI_SUCCESS;

  Rect area = Bounds;
  area.Height = (window_.End() - window_.First) * BodyFont().LineHeight();
  if (scrollBar_) {
    area.Width -= scrollBar_->Bounds.Width;
    scrollBar_->SetRange(window_);
    TRY(scrollBar_->Draw());
  }
  constexpr auto Flags =
      TextLayoutFlags::Left | TextLayoutFlags::Top | TextLayoutFlags::Wrap | TextLayoutFlags::LineList;
  return DrawStringAt(area, GetTextLineRange(lines_, window_.First, window_.End() - 1),
                      {BodyFont(), Flags, TextColor()});
}

EFI_STATUS UiMemo::HandleAction(ActionRecord& action) {
  if (!scrollBar_ || !action.IsMouse()) return EFI_UNSUPPORTED;
  const bool scrolled = scrollBar_->HandleAction(action) == EFI_SUCCESS;
  const bool hover = action.IsMouseIn(Bounds) || scrollBar_->IsDragging();
  return std::exchange(hover_, hover) != hover || scrolled ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace foyer
