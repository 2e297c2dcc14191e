#include "board/memtiming/MemoryTimingEditor.h"

#include <algorithm>

#include "assets/Pictures.h"
#include "board/screen/BoardScreen.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "graphics/raster/Blit.h"
#include "graphics/raster/Effects.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "graphics/text/Lines.h"
#include "strings/Tokens.h"
#include "ui/popups/PictureMessageBox.h"

namespace foyer {
namespace {

constexpr MemoryTimingLayout Layout1024Record = {1024, 768, 10, 10, 530, 10, 15, 10, 15, 8, 10, 15};
constexpr MemoryTimingLayout Layout1920Record = {1920, 1080, 20, 20, 440, 10, 15, 10, 15, 8, 10, 15};

/// Of the background picture, whose ground stands in for it when it is missing.
constexpr Extent PictureSize = {540, 530};
constexpr FontSize TextFont = {16, 16};
constexpr int RowHeight = 22;
constexpr int ColumnWidth = 90;
constexpr int TableRowHeight = 28;
constexpr int FirstColumnX = 78;
constexpr int HeaderY = 185;
constexpr int FirstValueY = 215;
constexpr int ValueRightEdge = 164;
/// Where the focused cell's highlight begins, in the first row.
constexpr int FirstHighlightY = 207;
constexpr Point InfoValueAt[] = {{260, 60}, {260, 91}, {260, 123}};
/// The module texts shown beside the labels: size, bandwidth and SPD extension.
constexpr size_t ShownInfo[] = {1, 3, 7};
constexpr Extent CellHighlightSize = {88, 26};
constexpr int ListTopGap = 30;
/// What the slot button's arrow takes of its width.
constexpr int SlotArrowRoom = 26;
constexpr int ListPadding = 10;
constexpr int ListTextX = 30;
constexpr int ListAlpha = 204;
constexpr int BubbleLift = 45;
/// The part of the note line that its text may take; the rest stays clear of the Ok button.
constexpr int NoteTextRoom = 100;

constexpr Color LabelColor = 0x989898;
constexpr Color FocusedTitleColor = 0xF06000;
constexpr Color HighlightFallback = 0xA0A0A0;
constexpr Color ListColor = 0x4D4E4E;
constexpr Color ListHighlightColor = 0x908F8F;
constexpr Color BubbleOuterColor = 0x03545C;
constexpr Color BubbleInnerColor = 0x012928;

constexpr const char16_t* SlotSuffixes[] = {u"%s A1", u"%s A2", u"%s B1", u"%s B2",
                                            u"%s C1", u"%s C2", u"%s D1", u"%s D2"};

TextStyle Ink(Color color, TextLayoutFlags flags = TextLayoutFlags::Left | TextLayoutFlags::Top) {
  return {.Font = TextFont, .Flags = flags | TextLayoutFlags::Blend, .Foreground = color};
}

constexpr TextLayoutFlags Centred = TextLayoutFlags::Center;
constexpr TextLayoutFlags RightAligned = TextLayoutFlags::Right | TextLayoutFlags::Top;

EFI_STATUS WriteText(Canvas canvas, Rect box, std::u16string_view text, const TextStyle& style) {
  if (text.empty()) return EFI_SUCCESS;
  return RenderTextBitmap(canvas.Region(box), text, style);
}

/// A box whose right edge is at `right`, wide enough for any cell's text.
Rect RightAlignedBox(int right, int y) { return {right - ColumnWidth, y, ColumnWidth, RowHeight}; }

}  // namespace

String MemoryTimingEditor::SlotName(uint16_t slot) {
  const String prefix = HiiGetString(Str::MemorySlotPrefix);
  if (slot < std::size(SlotSuffixes)) return Format(SlotSuffixes[slot], prefix.View()).ValueOr();
  return Format(u"%s%d", prefix.View(), slot).ValueOr();
}

uint16_t MemoryTimingEditor::CurrentSlot() const { return data_.SlotOfEntry(listOpen_ ? highlighted_ : chosen_); }

int MemoryTimingEditor::ListEntryHeight() const { return RowHeight + ActiveLayout().RowSpacing; }

Rect MemoryTimingEditor::ListArea() const {
  return {slotButton_.Bounds.X, slotButton_.Bounds.Y + ListTopGap, slotButton_.Bounds.Width,
          ListEntryHeight() * data_.PresentCount + 2 * ListPadding};
}

Rect MemoryTimingEditor::ListEntryArea(uint16_t entry) const {
  const Rect list = ListArea();
  return {list.X, list.Y + ListPadding + entry * ListEntryHeight(), list.Width, ListEntryHeight()};
}

EFI_STATUS MemoryTimingEditor::Initialize() {
  layout_ = &ChooseBoardLayout(Layout1024Record, Layout1920Record);
  Title = HiiGetString(Str::MemoryTimingTitle);

  background_ = LoadFvImage(Picture::MemoryTimingBackground);
  cellHighlight_ = LoadFvImage(Picture::MemoryCellHighlight);
  tick_ = LoadFvImage(Picture::MemoryTick);
  const ScreenLayout& screen = ActiveLayout();
  const auto& frame = screen.PopupFrameMetrics;
  const Extent picture = background_.Pixels.Empty() ? PictureSize : background_.Size();
  const Extent size = {picture.Width + 2 * layout_->MarginX + frame.Inner.Left + frame.Inner.Right,
                       picture.Height + 3 * layout_->MarginY + frame.Inner.Top + frame.TitleBarHeight +
                           frame.Inner.Bottom + screen.MessageBoxMetrics.ButtonRowHeight};
  CenterOnScreen(size);
  origin_ = {Bounds.X + frame.Inner.Left + layout_->MarginX,
             Bounds.Y + frame.Inner.Top + frame.TitleBarHeight + layout_->MarginY};

  static constexpr EFI_GUID SlotButtonFaces[] = {Picture::MemorySlotButton, Picture::MemorySlotButtonLit};
  slotButton_.SetFaces(SlotButtonFaces);
  slotButton_.SetFont(TextFont);
  // The name stays clear of the arrow that marks the button as a list.
  constexpr ButtonStyle ArrowRight = {.Icon = IconPlace::Right};
  slotButton_.SetStyle(ArrowRight, ArrowRight, ArrowRight);
  slotButton_.SetColors(ThemedButtonColors);
  TRY(slotButton_.SetIcon(ButtonGlyph::ArrowDown));
  slotButton_.SetCallback([this] {
    // Without a module there is no slot to choose, and an open list would highlight an entry that is not there.
    if (data_.PresentCount == 0) return;
    focus_ = TimingFocus::FocusSlotSelector;
    listOpen_ = true;
    highlightOn_ = false;
  });
  slotButton_.SetPosition({origin_.X + layout_->SlotButtonX, origin_.Y + layout_->SlotButtonY});

  LoadMemoryTimingData(data_);
  chosen_ = highlighted_ = 0;
  focus_ = lastFocus_ = TimingFocus::FocusTimingCell;
  column_ = row_ = 0;
  highlightOn_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS MemoryTimingEditor::PaintLabels(Canvas picture) const {
  const TextStyle label = Ink(LabelColor);
  TRY(WriteText(picture, {130, 30, 300, RowHeight}, HiiGetString(Str::MemorySlotSelection), label));
  TRY(WriteText(picture, {15, 60, 240, RowHeight}, HiiGetString(Str::MemoryModuleSize), label));
  TRY(WriteText(picture, {15, 91, 240, RowHeight}, HiiGetString(Str::MemoryMaxBandwidth), label));
  TRY(WriteText(picture, {15, 123, 240, RowHeight}, HiiGetString(Str::MemorySpdExtension), label));
  for (uint16_t column = 0; column < MemoryProfileCount; ++column) {
    const CHAR16* title = data_.ProfileTitle[column];
    if (title == nullptr) continue;
    TRY(WriteText(picture, {FirstColumnX + ColumnWidth * column, HeaderY, ColumnWidth, RowHeight}, title,
                  Ink(LabelColor, Centred)));
  }
  for (uint16_t row = 0; row < MemoryTimingRowCount; ++row) {
    const CHAR16* title = data_.TimingTitle[row];
    if (title == nullptr) continue;
    TRY(WriteText(picture, {13, FirstValueY + TableRowHeight * row, FirstColumnX - 13, RowHeight}, title, label));
  }
  return EFI_SUCCESS;
}

EFI_STATUS MemoryTimingEditor::BuildStaticParts() {
  PixelBuffer picture = TRY(background_.Pixels.Empty() ? AllocatePixelBuffer(PictureSize, InnerColor)
                                                       : PixelBuffer::Copy(background_.Pixels));
  TRY(PaintLabels(picture));
  picture_.KeyTransparent = false;
  picture_.Position = origin_;
  picture_.SetPixels(std::move(picture));
  values_.KeyTransparent = false;
  values_.Position = origin_;

  listTemplate_ = TRY(AllocatePixelBuffer(ListArea().Size(), ListColor));

  const ScreenLayout& screen = ActiveLayout();
  okButton_.SetFaces(std::span(screen.PopupButtonImages).first(2));
  okButton_.SetFont(TextFont);
  TRY(okButton_.SetFittedText(HiiGetString(Str::MemoryTimingOk), okButton_.Bounds.Width));
  okButton_.SetCallback([this] { Confirm(); });
  okButton_.SetPosition({origin_.X + picture_.Width() - screen.MessageBoxMetrics.ButtonWidth,
                         origin_.Y + picture_.Height() + layout_->MarginY});

  // The note line and the bubble's lines are as tall as the screen's lines, though their text is smaller.
  const int buttonRow = screen.MessageBoxMetrics.ButtonRowHeight;
  const int line = BodyFont().LineHeight();
  noteArea_ = {origin_.X, origin_.Y + picture_.Height() + (buttonRow + 2 * layout_->MarginY - line) / 2,
               layout_->NoteWidth, line};
  noteText_ = HiiGetString(Str::MemoryTimingNote);
  bubbleText_ = TRY(Format(u"    %s\n    %s\n", noteText_.View(), HiiGetString(Str::MemoryTimingConfirmNote).View()));
  built_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS MemoryTimingEditor::Draw() {
  TRY(UiPopup::Draw());
  if (!built_) TRY(BuildStaticParts());
  // The bubble's backdrop goes back first, so that whatever this pass draws stays above it.
  if (bubbleShown_ && !noteHover_) {
    AddOneShotLayer(std::move(bubbleBackdrop_));
    bubbleShown_ = false;
  }
  BringLayerToTop(picture_);
  TRY(DrawValues());
  TRY(DrawButtons());
  if (listOpen_) TRY(DrawSlotList());
  if (focus_ == TimingFocus::FocusProfileHeader) TRY(DrawFocusedHeader());
  if (highlightOn_) TRY(DrawFocusedCell());
  TRY(DrawTicks());
  TRY(DrawNote());
  if (noteHover_) TRY(DrawBubble());
  return EFI_SUCCESS;
}

EFI_STATUS MemoryTimingEditor::DrawButtons() {
  slotButton_.SetFlags(ButtonFlags::Disabled, listOpen_);
  const uint16_t chosenSlot = data_.SlotOfEntry(chosen_);
  const String name = chosenSlot != UntickedSlot ? SlotName(chosenSlot) : HiiGetString(Str::MemoryNoModule);
  TRY(slotButton_.SetFittedText(name, slotButton_.Bounds.Width - SlotArrowRoom));
  TRY(slotButton_.Draw());
  return okButton_.Draw();
}

EFI_STATUS MemoryTimingEditor::DrawSlotList() const {
  const Rect list = ListArea();
  PixelBuffer pixels = TRY(PixelBuffer::Copy(listTemplate_));
  for (uint16_t entry = 0; entry < data_.PresentCount; ++entry) {
    const Rect band = ListEntryArea(entry);
    const Rect local = {ListTextX, band.Y - list.Y, list.Width - ListTextX, band.Height};
    const bool lit = entry == highlighted_;
    if (lit) FillRect(pixels, {1, local.Y, list.Width - 2, local.Height}, ListHighlightColor);
    TRY(WriteText(pixels, local, SlotName(data_.SlotOfEntry(entry)),
                  Ink(lit ? Colors::Black : Colors::White, TextLayoutFlags::Left)));
  }
  return AddOneShotLayer(list.Origin(), std::move(pixels), {.Alpha = ListAlpha});
}

EFI_STATUS MemoryTimingEditor::DrawValues() {
  const uint16_t slot = CurrentSlot();
  if (!values_.HasPixels() || shownSlot_ != slot) {
    PixelBuffer pixels = TRY(PixelBuffer::Copy(picture_.View()));
    if (slot != UntickedSlot) {
      const MemorySlotRecord& record = data_.Slots[slot];
      for (size_t i = 0; i < std::size(ShownInfo); ++i) {
        const CHAR16* info = record.Info[ShownInfo[i]];
        if (info == nullptr) continue;
        TRY(WriteText(pixels, Rect::At(InfoValueAt[i], {pixels.Width() - InfoValueAt[i].X, RowHeight}), info,
                      Ink(Colors::White)));
      }
      for (uint16_t column = 0; column < MemoryProfileCount; ++column) {
        if (!data_.IsColumnValid(slot, column)) continue;
        for (uint16_t row = 0; row < MemoryTimingRowCount; ++row) {
          const Rect box = RightAlignedBox(ValueRightEdge + ColumnWidth * column, FirstValueY + TableRowHeight * row);
          TRY(WriteText(pixels, box, data_.CellText(slot, column, row), Ink(Colors::White, RightAligned)));
        }
      }
    }
    values_.SetPixels(std::move(pixels));
    shownSlot_ = slot;
  }
  BringLayerToTop(values_);
  return EFI_SUCCESS;
}

EFI_STATUS MemoryTimingEditor::DrawFocusedHeader() const {
  const uint16_t slot = CurrentSlot();
  if (!data_.IsColumnValid(slot, column_)) return EFI_SUCCESS;
  const CHAR16* title = data_.ProfileTitle[column_];
  const Point at = origin_ + Point{FirstColumnX + ColumnWidth * column_, HeaderY};
  PixelBuffer pixels = TRY(ReadPixelRect(values_.View(), Rect::At(at - origin_, {ColumnWidth, RowHeight})));
  TRY(WriteText(pixels, pixels.Bounds(), title != nullptr ? title : u"", Ink(FocusedTitleColor, Centred)));
  const int titleLeft =
      (ColumnWidth - GetStringPixelWidth(title != nullptr ? title : u"", TextFont)) / 2 + (column_ < 3 ? 2 : 1);
  TRY(AddOneShotLayer(at, std::move(pixels)));
  if (tick_.Pixels.Empty()) return EFI_SUCCESS;
  return AddSharedOneShotLayer({at.X + titleLeft - tick_.Width(), origin_.Y + HeaderY - 8}, tick_.Pixels,
                               {.PerPixelAlpha = tick_.HasAlpha});
}

EFI_STATUS MemoryTimingEditor::DrawFocusedCell() const {
  const uint16_t slot = CurrentSlot();
  if (focus_ != TimingFocus::FocusTimingCell || !data_.IsUsable(slot, column_, row_)) return EFI_SUCCESS;
  const PixelBuffer face = TRY(cellHighlight_.Pixels.Empty() ? AllocatePixelBuffer(CellHighlightSize, HighlightFallback)
                                                             : PixelBuffer::Copy(cellHighlight_.Pixels));
  // Level with the values beside it. Their line reaches below the highlight, so the layer is that much taller and
  // clear at the bottom; a line that does not fit its box is not drawn at all.
  const Rect text = {0, FirstValueY - FirstHighlightY, face.Width() - 3, RowHeight};
  PixelBuffer pixels = TRY(AllocatePixelBuffer({face.Width(), std::max(face.Height(), text.Bottom())}));
  WritePixelRect(pixels, {}, face);
  TRY(WriteText(pixels, text, data_.CellText(slot, column_, row_), Ink(Colors::Black, RightAligned)));
  const Point at = origin_ + Point{FirstColumnX + ColumnWidth * column_, FirstHighlightY + TableRowHeight * row_};
  return AddOneShotLayer(at, std::move(pixels), {.PerPixelAlpha = cellHighlight_.HasAlpha});
}

EFI_STATUS MemoryTimingEditor::DrawTicks() const {
  const uint16_t slot = CurrentSlot();
  if (tick_.Pixels.Empty()) return EFI_SUCCESS;
  for (const MemoryTimingTick& tick : data_.Ticks) {
    if (!tick.Ticked || tick.Slot != slot || data_.CellText(slot, tick.Column, tick.Row).empty()) continue;
    const Point at =
        origin_ + Point{FirstColumnX + ColumnWidth * tick.Column,
                        FirstValueY - 7 + TableRowHeight * tick.Row + (TableRowHeight - tick_.Height()) / 2};
    TRY(AddSharedOneShotLayer(at, tick_.Pixels, {.PerPixelAlpha = tick_.HasAlpha}));
  }
  return EFI_SUCCESS;
}

EFI_STATUS MemoryTimingEditor::DrawNote() const {
  // Under the note lies the window's plain ground. The rest of the line is the Ok button's.
  const int room = noteArea_.Width - NoteTextRoom;
  PixelBuffer pixels = TRY(AllocatePixelBuffer({room, noteArea_.Height}, InnerColor));
  String shown = TRY(String::Copy(noteText_.View()));
  if (GetStringPixelWidth(shown, TextFont) > room) {
    const size_t fits = GetFittingCharCount(shown, TextFont, room);
    shown.Truncate(fits);
    for (size_t i = fits >= 3 ? fits - 3 : 0; i < fits; ++i) shown[i] = u'.';
  }
  TRY(WriteText(pixels, pixels.Bounds(), shown, Ink(Colors::White, TextLayoutFlags::Left)));
  return AddOneShotLayer(noteArea_.Origin(), std::move(pixels));
}

EFI_STATUS MemoryTimingEditor::DrawBubble() {
  const MemoryTimingLayout& layout = *layout_;
  const int border = layout.BubbleBorder;
  const WrappedLines lines = TRY(WrapTextToWidth(bubbleText_, TextFont, layout.NoteWidth));
  const int textHeight = lines.LineCount * BodyFont().LineHeight();
  const Extent size = {layout.BubbleLeftInset + layout.BubbleRightInset + layout.NoteWidth + 4 * border,
                       layout.BubbleTopInset + layout.BubbleBottomInset + textHeight + 4 * border};
  const Rect frame = Bounds;
  const Rect area = {Bounds.X + layout.MarginX - 3, frame.Bottom() - size.Height - BubbleLift, size.Width, size.Height};
  if (!bubbleShown_) {
    bubbleBackdrop_ = CreateSnapshotLayer(area);
    if (!bubbleBackdrop_) return EFI_OUT_OF_RESOURCES;
    bubbleShown_ = true;
  }
  PixelBuffer pixels = TRY(PixelBuffer::Copy(bubbleBackdrop_->View()));
  FillRect(pixels,
           {layout.BubbleLeftInset, layout.BubbleTopInset, layout.NoteWidth + 4 * border, textHeight + 4 * border},
           BubbleOuterColor);
  FillRect(pixels,
           {layout.BubbleLeftInset + border, layout.BubbleTopInset + border, layout.NoteWidth + 2 * border,
            textHeight + 2 * border},
           BubbleInnerColor);
  TRY(BoxBlur(pixels, BlurKernel::Box3x3));
  DrawDropShadow(pixels);
  DrawRoundedDropShadow(pixels);
  const Rect text = {layout.BubbleLeftInset + 2 * border, layout.BubbleTopInset + 2 * border, layout.NoteWidth,
                     textHeight};
  TRY(RenderTextBitmap(pixels.View().Region(text), lines.Lines.View(),
                       Ink(Colors::White, TextLayoutFlags::Wrap | TextLayoutFlags::LineList | TextLayoutFlags::Left)));
  return AddOneShotLayer(area.Origin(), std::move(pixels));
}

void MemoryTimingEditor::CloseList(bool choose) {
  listOpen_ = false;
  if (choose) {
    chosen_ = highlighted_;
    slotButton_.SetFlags(ButtonFlags::Highlighted, true);
  } else {
    highlighted_ = chosen_;
  }
}

void MemoryTimingEditor::OpenList(int step) {
  // The highlight stays on an entry of the list: one past either end, or any in an empty list, names no slot.
  if (data_.PresentCount == 0) return;
  const int entry = std::clamp(chosen_ + step, 0, data_.PresentCount - 1);
  highlighted_ = static_cast<uint16_t>(entry);
  listOpen_ = true;
  focus_ = TimingFocus::FocusSlotSelector;
  highlightOn_ = false;
}

EFI_STATUS MemoryTimingEditor::HandleListAction(const ActionRecord& action) {
  const UiActionCode code = action.Code();
  if (action.IsKey()) {
    switch (code) {
      case ActionUp:
      case ActionMinus:
        if (highlighted_ > 0) --highlighted_;
        break;
      case ActionDown:
      case ActionPlus:
        if (highlighted_ + 1 < data_.PresentCount) ++highlighted_;
        break;
      case ActionEnter: CloseList(true); break;
      case ActionEscape: CloseList(false); break;
      default: break;
    }
    return EFI_SUCCESS;
  }
  if (!action.IsMouse()) return EFI_UNSUPPORTED;
  if (code == ActionEscape) {
    CloseList(false);
    return EFI_SUCCESS;
  }
  for (uint16_t entry = 0; entry < data_.PresentCount; ++entry) {
    if (!action.IsMouseIn(ListEntryArea(entry))) continue;
    const bool moved = std::exchange(highlighted_, entry) != entry;
    if (code == ActionMouseClick) {
      CloseList(true);
      return EFI_SUCCESS;
    }
    return moved ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS MemoryTimingEditor::HandleMouse(const ActionRecord& action, EFI_STATUS buttons) {
  const UiActionCode code = action.Code();
  if (code == ActionEscape) return EFI_ABORTED;
  const bool wasLit = highlightOn_;
  const bool fromNote = focus_ == TimingFocus::FocusNote;
  const Point at = action.Mouse.Position;
  if (IsPointInRect(TableArea(), at)) {
    focus_ = TimingFocus::FocusTimingCell;
    column_ = static_cast<uint16_t>((at.X - TableArea().X) / ColumnWidth);
    row_ = static_cast<uint16_t>((at.Y - TableArea().Y) / TableRowHeight);
    highlightOn_ = true;
    if (code == ActionMouseClick) data_.ToggleCell(CurrentSlot(), column_, row_);
    return EFI_SUCCESS;
  }
  highlightOn_ = false;
  if (IsPointInRect(HeaderArea(), at)) {
    focus_ = TimingFocus::FocusProfileHeader;
    column_ = static_cast<uint16_t>((at.X - HeaderArea().X) / ColumnWidth);
    if (code == ActionMouseClick) data_.ToggleColumn(CurrentSlot(), column_);
    return EFI_SUCCESS;
  }
  if (IsPointInRect(noteArea_, at)) {
    focus_ = TimingFocus::FocusNote;
    noteHover_ = true;
    return EFI_SUCCESS;
  }
  focus_ = TimingFocus::FocusNone;
  return wasLit || fromNote ? EFI_SUCCESS : buttons;
}

void MemoryTimingEditor::MoveColumn(int step) {
  const uint16_t slot = CurrentSlot();
  for (int column = column_ + step; column >= 0 && column < static_cast<int>(MemoryProfileCount); column += step) {
    if (!data_.IsColumnValid(slot, static_cast<uint16_t>(column))) continue;
    column_ = static_cast<uint16_t>(column);
    break;
  }
  listOpen_ = false;
  highlighted_ = chosen_;
  if (focus_ == TimingFocus::FocusProfileHeader) {
    highlightOn_ = false;
  } else {
    focus_ = TimingFocus::FocusTimingCell;
    highlightOn_ = true;
  }
  okButton_.SetFlags(ButtonFlags::Highlighted, false);
  slotButton_.SetFlags(ButtonFlags::Highlighted, false);
}

void MemoryTimingEditor::MoveRow(int step) {
  const uint16_t slot = CurrentSlot();
  int row = row_ + step;
  while (row > 0 && row < static_cast<int>(MemoryTimingRowCount) - 1 &&
         data_.CellText(slot, column_, static_cast<uint16_t>(row)).empty()) {
    row += step;
  }
  row_ = static_cast<uint16_t>(std::clamp(row, 0, static_cast<int>(MemoryTimingRowCount) - 1));
}

void MemoryTimingEditor::CycleFocus() {
  if (focus_ == TimingFocus::FocusNone) focus_ = lastFocus_;
  if (focus_ == TimingFocus::FocusNote) focus_ = TimingFocus::FocusTimingCell;
  switch (focus_) {
    case TimingFocus::FocusTimingCell:
      focus_ = TimingFocus::FocusOkButton;
      okButton_.SetFlags(ButtonFlags::Highlighted, true);
      break;
    case TimingFocus::FocusOkButton:
      focus_ = TimingFocus::FocusSlotSelector;
      okButton_.SetFlags(ButtonFlags::Highlighted, false);
      slotButton_.SetFlags(ButtonFlags::Highlighted, true);
      break;
    case TimingFocus::FocusSlotSelector:
      focus_ = TimingFocus::FocusProfileHeader;
      slotButton_.SetFlags(ButtonFlags::Highlighted, false);
      break;
    default: focus_ = TimingFocus::FocusTimingCell; break;
  }
  highlightOn_ = focus_ == TimingFocus::FocusTimingCell;
}

void MemoryTimingEditor::HandleKey(UiActionCode code) {
  const bool onCell = focus_ == TimingFocus::FocusTimingCell;
  const bool onSelector = focus_ == TimingFocus::FocusSlotSelector;
  switch (code) {
    case ActionLeft: MoveColumn(-1); break;
    case ActionRight: MoveColumn(1); break;
    case ActionUp:
      if (onSelector && chosen_ > 0) highlighted_ = --chosen_;
      if (onCell && row_ == 0) {
        focus_ = TimingFocus::FocusProfileHeader;
        highlightOn_ = false;
      } else if (onCell) {
        MoveRow(-1);
      }
      break;
    case ActionDown:
      if (onSelector && chosen_ + 1 < data_.PresentCount) highlighted_ = ++chosen_;
      if (onCell) MoveRow(1);
      if (focus_ == TimingFocus::FocusProfileHeader) {
        focus_ = TimingFocus::FocusTimingCell;
        row_ = 0;
        highlightOn_ = true;
      }
      break;
    case ActionTab: CycleFocus(); break;
    case ActionEnter:
      if (onCell) data_.ToggleCell(CurrentSlot(), column_, row_);
      if (focus_ == TimingFocus::FocusProfileHeader) data_.ToggleColumn(CurrentSlot(), column_);
      break;
    case ActionPlus: OpenList(1); break;
    case ActionMinus: OpenList(-1); break;
    default: break;
  }
}

EFI_STATUS MemoryTimingEditor::HandleAction(ActionRecord& action) {
  noteHover_ = false;
  const EFI_STATUS popup = UiPopup::HandleAction(action);
  if (popup == EFI_SUCCESS || popup == EFI_ABORTED) return popup;
  if (focus_ == TimingFocus::FocusSlotSelector && listOpen_) return HandleListAction(action);

  EFI_STATUS buttons = EFI_UNSUPPORTED;
  for (UiButton* button : {&okButton_, &slotButton_}) {
    buttons = button->HandleAction(action);
    if (closing_) return EFI_ABORTED;
    if (buttons == EFI_SUCCESS) return EFI_SUCCESS;
  }
  EFI_STATUS status = buttons;
  if (action.IsMouse()) {
    status = HandleMouse(action, buttons);
  } else if (action.IsKey()) {
    if (action.Code() == ActionEscape) return EFI_ABORTED;
    HandleKey(action.Code());
    status = EFI_SUCCESS;
  }
  if (focus_ != TimingFocus::FocusNone) lastFocus_ = focus_;
  return status;
}

void MemoryTimingEditor::Confirm() {
  closing_ = true;
  const auto message = BuildMemoryTimingMessage(data_);
  if (!message) {
    // Nothing can be shown, so nothing is applied; the editor stays open.
    closing_ = false;
    return;
  }
  if (message->IsNull()) return;
  uint16_t answer = PictureBoxSecondButton;
  const String title = HiiGetString(Str::MemoryTimingTitle);
  const EFI_STATUS shown = ShowPictureMessageBox(title.CStr(), message->CStr(), nullptr, &answer, 0,
                                                 static_cast<uint8_t>(PictureBoxType::OkCancel));
  if (Failed(shown) || answer != PictureBoxFirstButton) {
    closing_ = false;
    return;
  }
  const MemoryTimingTicks ticks = data_.Ticks;
  applied_ = ApplyMemoryTimings(ticks);
}

EFI_STATUS RunMemoryTimingEditor() {
  auto editor = TRY(Make<MemoryTimingEditor>());
  TRY(editor->Initialize());
  const EFI_STATUS status = RunBoardScreen(*editor);
  const EFI_STATUS applied = editor->ApplyStatus();
  editor.Reset();
  // The memory driver learns of an apply that failed, which the screen's own close would not tell it.
  return Failed(status) ? status : applied;
}

}  // namespace foyer
