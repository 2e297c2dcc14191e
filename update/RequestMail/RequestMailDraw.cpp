// Drawing the request page: its panel with the labels and boxes, the buttons, the texts, the note and its tooltip, the
// focus frame, the caret, and the open issue list.
#include <algorithm>
#include <optional>

#include "core/lib/Print.h"
#include "graphics/FvImage.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "graphics/text/Lines.h"
#include "update/RequestMail/RequestMail.h"

namespace foyer {
namespace {

constexpr Color TextColor = 0x3C3C3C;
constexpr Color DescriptionColor = 0x282828;
constexpr Color NoteColor = 0xFAFAFA;
constexpr Color SelectedIssueColor = 0x3D7CFF;
constexpr Color MoreEntriesColor = 0x969696;
constexpr int BoxAlpha = 178;

constexpr ShapeStyle Gradient = ShapeStyle::VerticalGradient | ShapeStyle::InnerOutline | ShapeStyle::Rectangle;
constexpr ShapeStyle Sideways = ShapeStyle::HorizontalGradient | ShapeStyle::InnerOutline | ShapeStyle::Rectangle;

constexpr Shape PanelShape = {Gradient, 0xDFF0FF, 0x101B21, 0xF0EEE1, 0xCECCC2};
constexpr Shape FieldShape = {Sideways, 0xE2F1EE, 0x8A9899, 0xFAFAFA, 0xD1D5D4};
constexpr Shape AttachRowShape = {Gradient, 0xE5E4E2, 0x7C7B77, 0xE5E4E2, 0x7E7A79};
constexpr Shape DescriptionShape = {Sideways, 0x809EA0, 0x3E5B61, 0xFCFEFD, 0xCACFD2};
constexpr Shape FocusShape = {ShapeStyle::InnerOutline | ShapeStyle::Rectangle, 0x7092BE, 0x63CBC0};
constexpr Shape IssueFace = {Gradient, 0x0B4DD7, 0x001F77, 0x0B4DD7, 0x001F77};
constexpr Shape IssueFaceLit = {Gradient, 0x84B1FF, 0x0030A0, 0x669EFF, 0x0030A0};
constexpr Shape ListShape = {Gradient, 0x8C8C8C, 0x404040, 0x646464, 0x1E1E1E};
constexpr Shape TooltipShape = {Gradient, 0x43D3D4, 0x24A6A6, 0x43D3D4, 0x1C4BAC};
constexpr Shape SelectedIssueShape = {ShapeStyle::Solid, 0x2A2A2A};

/// Where each field's box and label stand: column and row.
constexpr Point FieldGrid[ContactFieldCount] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}};

/// The text cut so that it fits, its last three characters then being "...".
Result<String> CutToFit(std::u16string_view text, FontSize font, int width) {
  const size_t fitting = GetFittingCharCount(text, font, width);
  if (fitting >= text.size()) return String::Copy(text);
  String cut = TRY(String::Copy(text.substr(0, fitting >= 3 ? fitting - 3 : 0)));
  TRY(cut.Append(u"..."));
  return cut;
}

}  // namespace

EFI_STATUS RequestMailPage::PaintPanelBox(Rect box, const Shape& shape) {
  const PixelBuffer painted = TRY(DrawShapeOnCanvas(box.Size(), shape));
  ComposeLayer(frameLayer_.Pixels(), box.Origin(), painted, {.KeyTransparent = true, .Alpha = BoxAlpha});
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::PaintLabels() {
  const RequestMailLayout& layout = *layout_;
  const int panelWidth = frameLayer_.Width();
  for (size_t i = 0; i < ContactFieldCount; ++i) {
    const String label = HiiGetString(gHiiHandle, tables_->FieldLabels[i]);
    if (label.empty()) continue;
    const TextBitmap text = TRY(RenderColoredText(label, layout.Font, 0xFEFEFE, TextColor));
    const Point grid = FieldGrid[i];
    const int x = grid.X == 0 ? layout.Margin : (panelWidth + layout.ColumnGap) / 2;
    const int y =
        layout.FirstRowY + grid.Y * (layout.RowHeight + layout.RowGap) + (layout.RowHeight - text.Height()) / 2;
    BlendPixelRect(frameLayer_.Pixels(), {x, y}, text.Pixels);
  }
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::DrawFrame() {
  const RequestMailLayout& layout = *layout_;
  const Extent size = {layout.Panel.Width + 2 * layout.PanelBorder, layout.Panel.Height + 2 * layout.PanelBorder};
  TRY(frameLayer_.Allocate(size));
  frameLayer_.KeyTransparent = false;
  frameLayer_.Position = {(gGraphicsScreen.Width - size.Width) / 2, layout.PanelY};
  DrawShapeOnCanvas(frameLayer_.Pixels(), Rect::At({}, size), PanelShape);
  TRY(PaintLabels());

  const int panelWidth = size.Width;
  const Point origin = PanelOrigin();
  for (size_t i = 0; i < ContactFieldCount; ++i) {
    const Point grid = FieldGrid[i];
    Rect box = {0, layout.FirstRowY + grid.Y * (layout.RowHeight + layout.RowGap), layout.FieldWidth, layout.RowHeight};
    if (i == static_cast<size_t>(ContactField::Subject)) {
      box.Width = (panelWidth / 2 - layout.Margin) + layout.ColumnGap / 2 + layout.FieldWidth;
      box.X = panelWidth - layout.Margin - box.Width - 1;
    } else {
      box.X = grid.X == 0 ? (panelWidth - layout.ColumnGap) / 2 - layout.FieldWidth - 1
                          : panelWidth - layout.Margin - layout.FieldWidth - 1;
    }
    TRY(PaintPanelBox(box, FieldShape));
    fields_[i].Box = Rect::At(origin + box.Origin(), box.Size());
  }
  SetupTextFields();
  focusBox_ = fields_[0].Box;

  const Rect attachRow = {panelWidth - layout.Margin - layout.AttachRow.Width - 1, layout.AttachRowY,
                          layout.AttachRow.Width, layout.AttachRow.Height};
  TRY(PaintPanelBox(attachRow, AttachRowShape));
  attachRowBox_ = Rect::At(origin + attachRow.Origin(), attachRow.Size());

  const int descriptionWidth = panelWidth - 2 * layout.Margin;
  const Rect description = {(panelWidth - descriptionWidth) / 2, layout.DescriptionY, descriptionWidth,
                            layout.DescriptionHeight};
  TRY(PaintPanelBox(description, DescriptionShape));
  descriptionBox_ = Rect::At(origin + description.Origin(), description.Size());
  return EFI_SUCCESS;
}

void RequestMailPage::SetupTextFields() {
  const RequestMailLayout& layout = *layout_;
  for (RequestMailTextField& field : fields_) {
    const bool subject = field.Index == static_cast<uint16_t>(ContactField::Subject);
    field.MaxChars = static_cast<uint16_t>(subject ? layout.MaxSubjectChars : layout.MaxContactChars);
    field.InnerWidth = field.Box.Width - 2 * layout.FieldInset - 2 * layout.FieldBorder;
    field.Cursor = static_cast<uint16_t>(field.Text.size());
    field.FirstVisible = 1;
    field.LastVisible = static_cast<uint16_t>(field.InnerWidth / layout.Font.Width);
  }
}

void RequestMailPage::CreateCaret() {
  const RequestMailTextField& name = fields_[0];
  const int inset = layout_->FieldInset + layout_->FieldBorder;
  caret_ = {name.Box.X + inset, name.Box.Y + (name.Box.Height - layout_->CaretHeight) / 2, 1, layout_->CaretHeight};
  if (Failed(caretLayer_.Allocate(caret_.Size()))) return;
  ClearCanvas(caretLayer_.Pixels(), WithAlpha(TextColor, OpaqueAlpha));
  caretLayer_.KeyTransparent = false;
  caretLayer_.Position = caret_.Origin();
}

void RequestMailPage::SetupNote() {
  const RequestMailLayout& layout = *layout_;
  const String first = RequestMailText(PageText::NoteFirstLine);
  const String second = RequestMailText(PageText::NoteSecondLine);
  const int widest =
      std::max(GetStringPixelWidth(first, layout.NoteFont), GetStringPixelWidth(second, layout.NoteFont));
  const int room =
      frameLayer_.Width() - (layout.ButtonGap + 2 * ActiveLayout().PopupMemoMargin + 2 * layout.TooltipInset);
  const int height = BodyFont().LineHeight();
  noteBox_ = {frameLayer_.Position.X, (Bounds.Bottom() + frameLayer_.Bounds().Bottom() - height) / 2,
              std::min(widest, room), height};
  noteText_ = Format(u"%s\n%s\n", first.View(), second.View()).ValueOr();
  noteLine_ = CutToFit(first, layout.NoteFont, noteBox_.Width).ValueOr();
}

EFI_STATUS RequestMailPage::CreateNoteTooltip() {
  const RequestMailLayout& layout = *layout_;
  const WrappedLines wrapped = TRY(WrapTextToWidth(noteText_, layout.NoteFont, noteBox_.Width));
  const int lines = wrapped.LineCount;
  noteTooltipArea_ = {noteBox_.X + layout.TooltipInset, noteBox_.Y - lines * lineHeight_,
                      noteBox_.Width + 2 * layout.TooltipInset, lines * lineHeight_ + 2 * layout.TooltipInset};
  noteTooltip_ = TRY(DrawShapeOnCanvas(noteTooltipArea_.Size(), TooltipShape));
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::BuildIssueButton() {
  const RequestMailLayout& layout = *layout_;
  const int width = frameLayer_.Width() - 2 * layout.Margin;
  const Extent size = {width, layout.IssueButtonHeight};
  issueText_ = RequestMailText(PageText::IssuePrompt);
  issueTextEnglish_ = RequestMailText(PageText::IssuePrompt, English);
  PixelBuffer faces[2];
  const Shape* shapes[2] = {&IssueFace, &IssueFaceLit};
  const EFI_GUID* icons[2] = {&layout.IssueFaceImage, &layout.IssueFocusImage};
  for (size_t i = 0; i < 2; ++i) {
    faces[i] = TRY(ReadPixelRect(frameLayer_.View(), Rect::At({layout.Margin, layout.IssueButtonY}, size)));
    DrawShapeOnCanvas(faces[i], Rect::At({}, size), *shapes[i]);
    const FvImage icon = LoadFvImage(*icons[i]);
    const Point at = {width - icon.Width() - 1, (size.Height - icon.Height()) / 2};
    ComposeLayer(faces[i], at, icon.Pixels, {.PerPixelAlpha = icon.HasAlpha});
  }
  issueButton_.SetFaces(std::move(faces[0]), std::move(faces[1]));
  issueButton_.SetFont(layout.Font);
  issueButton_.SetTextColors(0xFAFAFA, 0xFAFAFA);
  issueButton_.SetTextPosition({layout.IssueTextIndent, (size.Height - layout.NoteFont.Height) / 2});
  issueButton_.SetPosition(PanelOrigin() + Point{(frameLayer_.Width() - width) / 2, layout.IssueButtonY});
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::BuildButtons() {
  const RequestMailLayout& layout = *layout_;
  TRY(BuildIssueButton());
  const auto& popupFaces = ActiveLayout().PopupButtonImages;
  const int strip = Bounds.Bottom() + frameLayer_.Bounds().Bottom();
  submitButton_.SetFaces(std::span(popupFaces, 2));
  TRY(submitButton_.SetText(RequestMailText(PageText::Submit)));
  submitButton_.SetPosition({Bounds.X + layout.SubmitX, (strip - submitButton_.Bounds.Height) / 2});
  cancelButton_.SetFaces(std::span(popupFaces, 2));
  TRY(cancelButton_.SetText(RequestMailText(PageText::Cancel)));
  cancelButton_.SetPosition(
      {submitButton_.Bounds.Right() + layout.ButtonGap, (strip - cancelButton_.Bounds.Height) / 2});

  const EFI_GUID attachFaces[] = {layout.AttachImage, layout.AttachFocusImage};
  attachButton_.SetFaces(attachFaces);
  const Rect row = attachRowBox_;
  const Extent attach = attachButton_.Bounds.Size();
  const int attachY =
      attach.Height >= row.Height ? row.Y - (attach.Height - row.Height) / 2 : row.Y + (row.Height - attach.Height) / 2;
  attachButton_.SetPosition({frameLayer_.Position.X / 2 + layout.Margin / 2 + row.X / 2 - attach.Width / 2, attachY});
  const EFI_GUID removeFaces[] = {layout.RemoveImage, layout.RemoveFocusImage};
  removeButton_.SetFaces(removeFaces);
  const Extent remove = removeButton_.Bounds.Size();
  removeButton_.SetPosition({row.Right() - remove.Width, row.Y + (row.Height - remove.Height) / 2});
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::DrawAttachRowText() const {
  const FontSize font = layout_->Font;
  const String prompt = attachRowText_.IsNull() ? RequestMailText(PageText::AttachPrompt) : String();
  const std::u16string_view text = attachRowText_.IsNull() ? prompt.View() : attachRowText_.View();
  const Rect row = attachRowBox_;
  const Rect box = {row.X + font.Width, row.Y, row.Width - (removeButton_.Bounds.Width + font.Width), row.Height};
  return DrawStringAt(
      box, text, {.Font = font, .Flags = TextLayoutFlags::Left | TextLayoutFlags::Ellipsis, .Foreground = TextColor});
}

EFI_STATUS RequestMailPage::DrawButtons() {
  for (UiButton* button : {&submitButton_, &cancelButton_, &attachButton_, &removeButton_, &issueButton_}) {
    button->SetFlags(ButtonFlags::Disabled, listOpen_);
  }
  TRY(submitButton_.Draw());
  TRY(cancelButton_.Draw());
  TRY(attachButton_.Draw());
  if (attachmentCount_ != 0) TRY(removeButton_.Draw());
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::DrawFields() {
  const RequestMailLayout& layout = *layout_;
  for (RequestMailTextField& field : fields_) {
    field.Cursor = static_cast<uint16_t>(std::min<size_t>(field.Cursor, field.Text.size()));
    if (field.Text.empty()) continue;
    const size_t first = std::min<size_t>(field.FirstVisible > 0 ? field.FirstVisible - 1 : 0, field.Text.size());
    const size_t last = std::clamp<size_t>(field.LastVisible, first, field.Text.size());
    const Rect box = {field.Box.X + layout.FieldBorder + layout.FieldInset, field.Box.Y, field.InnerWidth,
                      field.Box.Height};
    const TextStyle style = {.Font = layout.Font, .Flags = TextLayoutFlags::Left, .Foreground = TextColor};
    TRY(DrawStringAt(box, field.Text.View().substr(first, last - first), style));
  }
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::DrawDescription() {
  ClampDescriptionView();
  UpdateEditorScrollBar();
  cursor_ = std::min(cursor_, description_.size());
  if (description_.empty()) return EFI_SUCCESS;
  const RequestMailLayout& layout = *layout_;
  const WrappedLines wrapped = TRY(WrapTextToWidth(description_, layout.Font, textWidth_));
  const std::u16string_view shown = GetTextLineRange(wrapped.Lines.View(), firstLine_ - 1, lastLine_ - 1);
  const Point origin = TextOrigin();
  const TextStyle style = {
      .Font = layout.Font,
      .Flags = TextLayoutFlags::LineList | TextLayoutFlags::Wrap | TextLayoutFlags::Top | TextLayoutFlags::Left,
      .Foreground = DescriptionColor};
  return DrawStringAt({origin.X, origin.Y, textWidth_, descriptionBox_.Height}, shown, style);
}

EFI_STATUS RequestMailPage::DrawFocusBox() {
  if (focusMoved_) focusBox_ = focusTarget_;
  if (listOpen_ || fieldLocate_ < RequestMailFieldLocate::MOUSE_MAIN_AREA || focusBox_.Empty()) return EFI_SUCCESS;
  return CreateShapeLayer(focusBox_, FocusShape);
}

void RequestMailPage::ShowCaret() {
  if (listOpen_ || fieldLocate_ < RequestMailFieldLocate::MOUSE_MAIN_AREA || !caretLayer_.HasPixels()) return;
  caretLayer_.Position = caret_.Origin();
  BringLayerToTop(caretLayer_);
}

EFI_STATUS RequestMailPage::DrawNoteTooltip() {
  const TextStyle style = {.Font = layout_->NoteFont, .Flags = TextLayoutFlags::Left, .Foreground = NoteColor};
  TRY(DrawStringAt(noteBox_, noteLine_, style));
  if (!noteTooltipShown_) return EFI_SUCCESS;
  if (noteTooltip_.Empty()) TRY(CreateNoteTooltip());
  TRY(AddSharedOneShotLayer(noteTooltipArea_.Origin(), noteTooltip_));
  const int inset = layout_->TooltipInset;
  const Rect text = {noteTooltipArea_.X + inset, noteTooltipArea_.Y + inset, noteTooltipArea_.Width - 2 * inset,
                     noteTooltipArea_.Height - 2 * inset};
  return DrawStringAt(text, noteText_,
                      {.Font = layout_->NoteFont,
                       .Flags = TextLayoutFlags::Left | TextLayoutFlags::Top | TextLayoutFlags::Wrap,
                       .Foreground = NoteColor});
}

EFI_STATUS RequestMailPage::CreateIssueList() {
  const RequestMailLayout& layout = *layout_;
  const Rect button = issueButton_.Bounds;
  const int drop = button.Height / 5 * 4;
  listArea_ = {button.X, button.Y + drop, button.Width, descriptionBox_.Bottom() - (button.Y + drop)};
  listPanel_ = TRY(DrawShapeOnCanvas(listArea_.Size(), ListShape));
  highlight_ = PixelBuffer::Copy(LoadFvImage(layout.HighlightImage).Pixels).ValueOr();
  shownEntryCount_ = static_cast<size_t>(
      std::ranges::count_if(RequestMailIssueTable(), [](const auto& entry) { return entry.Shown != 0; }));
  selectedRow_ = 0;
  const int inside = layout.ListBorder + layout.ListInset;
  visibleRows_ = static_cast<size_t>(
      std::clamp((listArea_.Height - 2 * inside) / lineHeight_ - 1, 1, static_cast<int>(MaximumRows)));
  rowTextWidth_ = listArea_.Width - 2 * inside - layout.ItemIndent;
  firstEntry_ = 0;
  lastEntry_ = visibleRows_ - 1;
  const int scrollBarWidth = ActiveLayout().ScrollBarWidth;
  listScrollBarShown_ = shownEntryCount_ > visibleRows_;
  if (listScrollBarShown_) rowTextWidth_ -= scrollBarWidth + layout.ListInset;
  issueIndex_ = selectedRow_;
  listScrollBar_.SetPosition({listArea_.Right() - 1 - scrollBarWidth - inside, listArea_.Y + inside});
  listScrollBar_.SetDimensions({scrollBarWidth, listArea_.Height - 2 * inside});
  listBuilt_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::DrawIssueSelector() {
  issueButton_.SetFlags(ButtonFlags::Disabled, listOpen_);
  TRY(issueButton_.SetText(issueText_));
  TRY(issueButton_.Draw());
  if (!listBuilt_) TRY(CreateIssueList());
  if (!listOpen_) return EFI_SUCCESS;
  TRY(AddSharedOneShotLayer(listArea_.Origin(), listPanel_));
  TRY(DrawIssueList());
  UpdateListScrollBar();
  return listScrollBarShown_ ? listScrollBar_.Draw() : EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::DrawIssueList() {
  const RequestMailLayout& layout = *layout_;
  const auto table = RequestMailIssueTable();
  const int inside = layout.ListBorder + layout.ListInset;
  const Point top = listArea_.Origin() + Point{inside, inside};
  size_t row = 0;
  std::optional<int> highlightY;
  for (size_t entry = firstEntry_; entry <= lastEntry_ && entry < table.size() && row < visibleRows_; ++entry) {
    if (table[entry].Shown == 0) continue;
    const String text = HiiGetString(gHiiHandle, tables_->IssueEntries[entry]);
    const WrappedLines wrapped = TRY(WrapTextToWidth(text, layout.Font, rowTextWidth_));
    const auto lines = static_cast<size_t>(std::max(wrapped.LineCount, 1));
    if (row + lines > visibleRows_) break;
    const bool selectable = table[entry].Selectable != 0;
    Color color = table[entry].Color;
    if (selectable && selectedRow_ >= row && selectedRow_ < row + lines) {
      color = SelectedIssueColor;
      const int y = top.Y + static_cast<int>(row) * lineHeight_;
      TRY(CreateShapeLayer(
          {top.X, y, ListScrollBarLeft() - layout.ListInset - top.X, static_cast<int>(lines) * lineHeight_},
          SelectedIssueShape));
      highlightY = y;
    }
    std::u16string_view rest = wrapped.Lines.View();
    for (size_t j = 0; j < lines; ++j) {
      const std::u16string_view line = NextLine(rest);
      const int indent = !selectable ? 0 : (j == 0 ? layout.ItemIndent : 2 * layout.ItemIndent);
      const Rect box = {top.X + indent, top.Y + static_cast<int>(row + j) * lineHeight_,
                        rowTextWidth_ + layout.ItemIndent, lineHeight_};
      TRY(DrawStringAt(box, line, {.Font = layout.Font, .Flags = TextLayoutFlags::Left, .Foreground = color}));
      rows_[row + j] = {.Entry = entry, .FirstRow = row, .Line = j};
    }
    row += lines;
  }
  rowsUsed_ = row;
  if (lastEntry_ + 1 < shownEntryCount_) {
    const Rect box = {listArea_.X + listArea_.Width / 2, top.Y + static_cast<int>(visibleRows_) * lineHeight_,
                      listArea_.Width / 2 - inside, lineHeight_};
    TRY(DrawStringAt(box, u"...",
                     {.Font = layout.Font, .Flags = TextLayoutFlags::Left, .Foreground = MoreEntriesColor}));
  }
  if (highlightY && !highlight_.Empty()) {
    TRY(AddSharedOneShotLayer({top.X, *highlightY + inside}, highlight_, {.PerPixelAlpha = true}));
  }
  return EFI_SUCCESS;
}

void RequestMailPage::UpdateListScrollBar() {
  const RequestMailLayout& layout = *layout_;
  const int inside = layout.ListBorder + layout.ListInset;
  rowTextWidth_ = listArea_.Width - 2 * inside - layout.ItemIndent;
  if (listScrollBarShown_) {
    rowTextWidth_ -= ActiveLayout().ScrollBarWidth + layout.ListInset;
    listScrollBar_.SetRange(static_cast<int>(firstEntry_), static_cast<int>(std::min(lastEntry_, shownEntryCount_ - 1)),
                            static_cast<int>(shownEntryCount_));
  }
}

int RequestMailPage::ListScrollBarLeft() const { return listScrollBar_.Bounds.X; }

Rect RequestMailPage::ListRowsArea() const {
  const int inside = layout_->ListBorder + layout_->ListInset;
  return {listArea_.X, listArea_.Y + inside, ListScrollBarLeft() - layout_->ListInset - listArea_.X,
          listArea_.Height - 2 * inside};
}

Point RequestMailPage::TextOrigin() const {
  const int inside = layout_->DescriptionBorder + layout_->DescriptionInset;
  return descriptionBox_.Origin() + Point{inside, inside};
}

}  // namespace foyer
