#include "ui/popups/ListBox.h"

#include <algorithm>

#include "core/post/TextCells.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"

namespace foyer {
namespace {

/// The width of a list is reckoned in cells of this many pixels.
constexpr int Cell = 8;
constexpr int MinimumCells = 45;
constexpr int TitleSpareCells = 7;
constexpr int SpareCells = 5;
constexpr int ScrollBarRoom = 3 * Cell;
/// From the right edge of the rows to that of the scroll bar.
constexpr int ScrollBarReach = 28;
constexpr int TextInset = 4;
constexpr int GapBelowHeader = 8;

}  // namespace

EFI_STATUS UiListBox::Initialize(std::u16string_view title, Vector<String> items) {
  Title = TRY(String::Copy(title));
  SetItems(std::move(items));
  const int cells = std::max({WidestItem() / Cell, static_cast<int>(GetStringCellWidth(title)) + TitleSpareCells,
                              MinimumCells, GetStringPixelWidth(title, TitleFont) / Cell});
  LayOut((cells + SpareCells) * Cell);

  // A long list leaves the tabs uncovered.
  const Point down = {0, std::max(0, ActiveLayout().ItemsArea.Y + GapBelowHeader - Bounds.Y)};
  Bounds = Bounds.MovedBy(down);
  PlaceRows(firstRow_.MovedBy(down));
  return EFI_SUCCESS;
}

void UiListBox::SetItems(Vector<String> items) {
  items_ = std::move(items);
  rows_.Total = static_cast<int>(items_.size());
  rows_.Visible = std::min(rows_.Total, rowLimit_);
  Focused = true;
  Select(selected_);
}

int UiListBox::WidestItem() const {
  int widest = 0;
  for (const String& item : items_) widest = std::max(widest, GetStringPixelWidth(item, BodyFont()));
  return widest;
}

void UiListBox::LayOut(int textWidth, int minimumRows) {
  const ScreenLayout& layout = ActiveLayout();
  const auto& margins = layout.ListBoxMetrics;
  const int line = BodyFont().LineHeight();
  const int rowHeight = line + layout.RowSpacing;
  const int besideText = 2 * margins.Side + (HasScrollBar() ? ScrollBarRoom : 0);
  const int rows = std::max(rows_.Visible, minimumRows);
  CenterOnScreen({textWidth + besideText, rows * rowHeight + margins.Top + margins.Bottom + line});
  PlaceRows({Bounds.X + margins.Side, Bounds.Y + margins.Top + line, Bounds.Width - besideText, rowHeight});
}

void UiListBox::PlaceRows(Rect firstRow) {
  const int barWidth = ActiveLayout().ScrollBarWidth;
  firstRow_ = firstRow;
  scrollBar_.SetCallback([this](const ScrollEvent& event) { Scroll(event); });
  scrollBar_.SetPosition({firstRow.Right() + ScrollBarReach - barWidth, firstRow.Y});
  scrollBar_.SetDimensions({barWidth, rowLimit_ * firstRow.Height});
}

void UiListBox::PlaceScrollBar(Rect track) {
  scrollBar_.SetPosition(track.Origin());
  scrollBar_.SetDimensions(track.Size());
}

Rect UiListBox::RowArea(int index) const { return firstRow_.MovedBy({0, (index - rows_.First) * firstRow_.Height}); }

void UiListBox::Select(size_t index) {
  selected_ = items_.empty() ? 0 : std::min(index, items_.size() - 1);
  rows_.Reveal(static_cast<int>(selected_));
}

void UiListBox::MoveSelection(int rows) {
  // Wide, since the wheel's count comes from the mouse driver.
  Select(static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(selected_) + rows)));
}

EFI_STATUS UiListBox::Draw() {
  TRY(UiPopup::Draw());
  if (HasScrollBar()) {
    scrollBar_.SetRange(rows_);
    TRY(scrollBar_.Draw());
  }
  FollowFocus(RowArea(static_cast<int>(selected_)));
  for (int index = rows_.First; index < rows_.End(); ++index) {
    const Rect row = RowArea(index);
    const bool lit = Focused && static_cast<size_t>(index) == selected_;
    if (lit) TRY(CreateShapeLayer(row, {.Style = ShapeStyle::Solid, .Outline = HighlightColor}));
    const TextStyle style = {BodyFont(), TextLayoutFlags::Left | TextLayoutFlags::Ellipsis,
                             lit ? SelectedTextColor : NormalTextColor};
    const Rect text = {row.X + TextInset + TextIndent, row.Y, row.Width - 2 * TextInset - TextIndent, row.Height};
    TRY(DrawStringAt(text, items_[index], style));
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiListBox::HandleAction(ActionRecord& action) {
  const EFI_STATUS closing = UiPopup::HandleAction(action);
  if (closing == EFI_ABORTED || action.Code() == ActionEscape) {
    callback_(std::nullopt);
    return EFI_SUCCESS;
  }
  if (action.IsKey()) return HandleKey(action.Code());
  return action.IsMouse() && HandleMouse(action) == EFI_SUCCESS ? EFI_SUCCESS : closing;
}

EFI_STATUS UiListBox::HandleKey(UiActionCode code) {
  scrollBar_.EndDrag();
  switch (code) {
    case ActionUp: MoveSelection(-1); return EFI_SUCCESS;
    case ActionDown: MoveSelection(1); return EFI_SUCCESS;
    case ActionPageUp: MoveSelection(1 - rows_.Visible); return EFI_SUCCESS;
    case ActionPageDown: MoveSelection(rows_.Visible - 1); return EFI_SUCCESS;
    case ActionEnter: callback_(items_.empty() ? std::nullopt : std::optional(selected_)); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

EFI_STATUS UiListBox::HandleMouse(ActionRecord& action) {
  const size_t before = selected_;
  const bool scrolled = HasScrollBar() && scrollBar_.HandleAction(action) == EFI_SUCCESS;

  for (int index = rows_.First; index < rows_.End(); ++index) {
    const UiActionCode code = action.CodeIn(RowArea(index));
    if (code != ActionMouseClick && code != ActionMouseMove) continue;
    selected_ = static_cast<size_t>(index);
    if (code == ActionMouseMove) break;
    callback_(selected_);
    return EFI_SUCCESS;
  }

  if (action.Mouse.Wheel != 0) {
    MoveSelection(action.Mouse.Wheel);
    MouseMoveTo(RowArea(static_cast<int>(selected_)).Center());
  }
  const bool wasFocused = std::exchange(Focused, true);
  return scrolled || selected_ != before || !wasFocused ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

/// The arrows move the selection, round and round. The thumb moves the view, and the selection follows it.
void UiListBox::Scroll(const ScrollEvent& event) {
  const size_t count = items_.size();
  if (count == 0) return;
  if (event.Code == ScrollCode::LineUp) return Select((selected_ + count - 1) % count);
  if (event.Code == ScrollCode::LineDown) return Select((selected_ + 1) % count);
  rows_.Follow(event);
  const auto selected = static_cast<int>(selected_);
  if (selected >= rows_.End()) selected_ = static_cast<size_t>(rows_.First);
  if (selected < rows_.First) selected_ = static_cast<size_t>(rows_.End() - 1);
}

EFI_STATUS UiListBox::DrawButtonSeparator(int buttonsY) const {
  constexpr Margins Inset = {.Left = 24, .Right = 32};
  constexpr Color LineColor = 0xACADB1;
  const int y = buttonsY - ButtonGap;
  return CreateLineLayer({Bounds.X + Inset.Left, y}, {Bounds.Right() - Inset.Right, y}, LineColor);
}

}  // namespace foyer
