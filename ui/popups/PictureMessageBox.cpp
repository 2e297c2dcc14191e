#include "ui/popups/PictureMessageBox.h"

#include <algorithm>
#include <utility>

#include "assets/Pictures.h"
#include "core/lib/HiiString.h"
#include "core/post/TextCells.h"
#include "graphics/FvImage.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/ModalLoop.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

/// The picture's text is 16 pixels high at every screen size, since the picture is the same.
constexpr FontSize TextFont = {16, 16};
constexpr int LineHeight = 21;
constexpr int TextLeft = 22;
/// Where the first line of text stands in the picture, with a header and without.
constexpr int TextTopWithHeader = 107;
constexpr int TextTop = 18;
/// What the text leaves free of the picture's height and width.
constexpr int RoomAboveAndBelowWithHeader = 120;
constexpr int RoomAboveAndBelow = 36;
constexpr int RoomBeside = 44;
/// A scroll bar takes its width and this much more from the lines.
constexpr int RoomBesideScrollBar = 56;
constexpr int ScrollBarRight = 11;
constexpr int ScrollBarShorter = 26;

constexpr int HeaderTop = 18;
constexpr Point HeadingPosition = {22, 70};
constexpr Extent RuleSize = {445, 2};
constexpr int RuleLeft = 18;
constexpr int RuleTops[] = {49, 53};
constexpr Color RuleColor = 0xB4B4B4;

/// The row is laid out for buttons of up to 90 pixels: a pair is 258 wide, with the second 172 right of the first.
/// Wider faces move apart by their extra width, so that they never overlap.
constexpr int NarrowButton = 90;
constexpr int SingleRow = 86;
constexpr int PairRow = 258;
constexpr int PairPitch = 172;

constexpr Str Labels[][2] = {
    {Str::Ok, Str::Ok}, {Str::Ok, Str::Cancel}, {Str::Yes, Str::No}, {Str::Update, Str::Cancel}};

size_t ButtonCountOf(uint8_t type) { return type == 1 ? 1 : type >= 2 && type <= 4 ? 2 : 0; }

int CellsIn(int pixels) { return std::max(1, pixels / static_cast<int>(CellWidth)); }

}  // namespace

EFI_STATUS UiPictureMessageBox::Initialize(std::u16string_view title, std::u16string_view text,
                                           std::optional<std::u16string_view> header, size_t indent, uint8_t type) {
  Title = TRY(String::Copy(title));
  text_ = TRY(String::Copy(text));
  hasHeader_ = header.has_value();
  if (hasHeader_) header_ = TRY(String::Copy(*header));
  indent_ = indent;
  type_ = type & 0x0F;
  buttonCount_ = ButtonCountOf(type_);
  TRY(TakePicture());

  const ScreenLayout& layout = ActiveLayout();
  const auto& frame = layout.PopupFrameMetrics;
  const MarginPair margins = layout.PictureBoxMetrics;
  const Extent size = {picture_.Width() + 2 * margins.Horizontal + frame.Inner.Left + frame.Inner.Right,
                       picture_.Height() + 3 * margins.Vertical + frame.TitleBarHeight + frame.Inner.Bottom +
                           frame.Inner.Top + layout.MessageBoxMetrics.ButtonRowHeight};
  CenterOnScreen(size);
  picture_.Position = {Bounds.X + margins.Horizontal + frame.Inner.Left,
                       Bounds.Y + margins.Vertical + frame.TitleBarHeight + frame.Inner.Top};

  TRY(WrapLines());
  PlaceButtons();
  PlaceScrollBar();
  return EFI_SUCCESS;
}

/// The picture is shared with the cache, unless the header is painted on a copy.
EFI_STATUS UiPictureMessageBox::TakePicture() {
  const FvImage picture = TRY(LoadFvImageEx(Picture::MessagePanel));
  picture_.KeyTransparent = false;
  picture_.PerPixelAlpha = picture.HasAlpha;
  if (!hasHeader_) {
    picture_.SharePixels(picture.Pixels);
    return EFI_SUCCESS;
  }
  PixelBuffer painted = TRY(PixelBuffer::Copy(picture.Pixels));
  TRY(PaintHeader(painted));
  picture_.SetPixels(std::move(painted));
  return EFI_SUCCESS;
}

EFI_STATUS UiPictureMessageBox::PaintHeader(Canvas picture) const {
  const TextBitmap header = TRY(RenderGlyphString(header_, TextFont, Colors::White));
  // Centred by its rendered width: counting 8 pixels a character would set a proportional text off centre.
  BlendPixelRect(picture, {std::max(0, (picture.Width() - header.Width()) / 2), HeaderTop}, header.Pixels);
  const TextBitmap heading = TRY(RenderGlyphString(HiiGetString(Str::UpdateItems), TextFont, Colors::White));
  BlendPixelRect(picture, HeadingPosition, heading.Pixels);
  return EFI_SUCCESS;
}

/// A text that has more lines than the picture holds gets a scroll bar, and is wrapped again beside it.
EFI_STATUS UiPictureMessageBox::WrapLines() {
  const int room = hasHeader_ ? RoomAboveAndBelowWithHeader : RoomAboveAndBelow;
  lines_ = {.First = 0, .Visible = std::max(1, (picture_.Height() - room) / LineHeight)};
  lineWidth_ = CellsIn(picture_.Width() - RoomBeside);
  WrappedText wrapped = TRY(WrapText(text_, lineWidth_, indent_));
  scrolling_ = std::cmp_greater(wrapped.LineCount, lines_.Visible);
  if (scrolling_) {
    lineWidth_ = CellsIn(picture_.Width() - ActiveLayout().ScrollBarWidth - RoomBesideScrollBar);
    wrapped = TRY(WrapText(text_, lineWidth_, indent_));
  }
  lines_.Total = static_cast<int>(std::min<size_t>(wrapped.LineCount, INT32_MAX));
  wrapped_ = std::move(wrapped.Text);
  return EFI_SUCCESS;
}

void UiPictureMessageBox::PlaceButtons() {
  for (size_t index = 0; index < buttonCount_; ++index) {
    UiButton& button = buttons_[index];
    button.SetFaces(std::span(ActiveLayout().PopupButtonImages).first(2));
    button.SetCallback([this, index] { Choose(index == 0 ? PictureBoxFirstButton : PictureBoxSecondButton); });
  }
  if (buttonCount_ == 0) return;
  const int wider = std::max(0, buttons_[0].Bounds.Width - NarrowButton);
  const int y = picture_.Bounds().Bottom() + ActiveLayout().PictureBoxMetrics.Vertical;
  if (buttonCount_ == 1) {
    buttons_[0].SetPosition({Bounds.X + (Bounds.Width - SingleRow - wider) / 2, y});
    return;
  }
  const int first = Bounds.X + (Bounds.Width - PairRow - 2 * wider) / 2;
  buttons_[0].SetPosition({first, y});
  buttons_[1].SetPosition({first + PairPitch + wider, y});
}

void UiPictureMessageBox::PlaceScrollBar() {
  if (!scrolling_) return;
  const int width = ActiveLayout().ScrollBarWidth;
  const Rect picture = picture_.Bounds();
  const int height = hasHeader_ ? LineHeight * lines_.Visible : picture.Height - ScrollBarShorter;
  scrollBar_.SetPosition(
      {picture.Right() - width - ScrollBarRight, picture.Y + (hasHeader_ ? TextTopWithHeader : TextTop)});
  scrollBar_.SetDimensions({width, height});
  scrollBar_.SetCallback([this](const ScrollEvent& event) { lines_.Follow(event); });
}

void UiPictureMessageBox::Choose(uint16_t answer) {
  answer_ = answer;
  done_ = true;
}

size_t UiPictureMessageBox::FocusedButton() const { return buttonCount_ == 2 && secondFocused_ ? 1 : 0; }

EFI_STATUS UiPictureMessageBox::Draw() {
  TRY(UiPopup::Draw());
  BringLayerToTop(picture_);
  if (hasHeader_) TRY(DrawHeaderRules());
  TRY(DrawButtons());
  if (scrolling_) {
    scrollBar_.SetRange(lines_);
    TRY(scrollBar_.Draw());
  }
  return DrawLines();
}

EFI_STATUS UiPictureMessageBox::DrawHeaderRules() const {
  const Shape rule = {.Style = ShapeStyle::Solid, .Outline = RuleColor};
  const int x = Bounds.X + ActiveLayout().PictureBoxMetrics.Horizontal + RuleLeft;
  for (const int top : RuleTops) TRY(CreateShapeLayer(Rect::At({x, picture_.Position.Y + top}, RuleSize), rule));
  return EFI_SUCCESS;
}

/// The labels are looked up for every Draw, so that they follow the language.
EFI_STATUS UiPictureMessageBox::DrawButtons() {
  for (size_t index = 0; index < buttonCount_; ++index) {
    UiButton& button = buttons_[index];
    TRY(button.SetText(HiiGetString(Labels[type_ - 1][index])));
    button.SetFocus(index == FocusedButton());
    TRY(button.Draw());
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiPictureMessageBox::DrawLines() const {
  const Rect picture = picture_.Bounds();
  const int x = picture.X + TextLeft;
  const int right = scrolling_ ? scrollBar_.Bounds.X : picture.Right() - TextLeft / 2;
  int y = picture.Y + (hasHeader_ ? TextTopWithHeader : TextTop);
  const TextStyle style = {.Font = TextFont, .Flags = TextLayoutFlags::Left | TextLayoutFlags::Top};
  std::u16string_view rest = wrapped_;
  for (int index = 0; !rest.empty() && index < lines_.End(); ++index) {
    const size_t length = rest.find(u'\n');
    const std::u16string_view line = rest.substr(0, length);
    rest.remove_prefix(std::min(length + 1, rest.size()));
    if (index < lines_.First) continue;
    TRY(DrawStringAt({x, y, right - x, LineHeight}, line, style));
    y += LineHeight;
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiPictureMessageBox::HandleAction(ActionRecord& action) {
  EFI_STATUS status = UiPopup::HandleAction(action);
  if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  for (size_t index = 0; index < buttonCount_; ++index) {
    status = buttons_[index].HandleAction(action);
    if (done_) return EFI_ABORTED;
    if (status != EFI_SUCCESS) continue;
    // The focus follows the pointer, so that only one button is ever lit for Enter to mean.
    if (Has(buttons_[index].Flags(), ButtonFlags::Highlighted)) {
      secondFocused_ = index == 1;
      buttons_[index].SetFlags(ButtonFlags::Highlighted, false);
    }
    return EFI_SUCCESS;
  }
  if (action.Code() == ActionEscape) return EFI_ABORTED;
  if (action.IsMouse()) return scrolling_ ? scrollBar_.HandleAction(action) : status;
  if (!action.IsKey()) return status;

  scrollBar_.EndDrag();
  status = HandleKey(action.Code(), status);
  for (UiButton& button : buttons_) button.SetFlags(ButtonFlags::Highlighted, false);
  return status;
}

EFI_STATUS UiPictureMessageBox::HandleKey(UiActionCode code, EFI_STATUS buttonStatus) {
  switch (code) {
    case ActionLeft: secondFocused_ = false; return EFI_SUCCESS;
    case ActionRight: secondFocused_ = true; return EFI_SUCCESS;
    case ActionTab: secondFocused_ = !secondFocused_; return EFI_SUCCESS;
    case ActionUp: lines_.ScrollBy(-1); return EFI_SUCCESS;
    case ActionDown: lines_.ScrollBy(1); return EFI_SUCCESS;
    case ActionEnter: Choose(secondFocused_ ? PictureBoxSecondButton : PictureBoxFirstButton); return EFI_ABORTED;
    default: return buttonStatus;
  }
}

EFI_STATUS ShowPictureMessageBox(const CHAR16* title, const CHAR16* text, const CHAR16* header, uint16_t* result,
                                 uint64_t indent, uint8_t type) {
  if (text == nullptr) return EFI_UNSUPPORTED;
  if (result != nullptr) *result = PictureBoxSecondButton;
  const PopupScreen screen;
  TRY(screen.Status());
  const auto box = TRY(Make<UiPictureMessageBox>());
  const std::optional<std::u16string_view> shownHeader =
      header != nullptr ? std::optional<std::u16string_view>(header) : std::nullopt;
  TRY(box->Initialize(title != nullptr ? title : u"", text, shownHeader, static_cast<size_t>(indent), type));
  TRY(RunModal(*box));
  if (result != nullptr) *result = box->Answer();
  return EFI_SUCCESS;
}

}  // namespace foyer
