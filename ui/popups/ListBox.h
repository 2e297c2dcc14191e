// A popup in which one entry of a list is picked.
#pragma once

#include <optional>

#include "ui/popups/Popup.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {

/// The chosen index, or nothing when the list was dismissed.
using ListCallback = UiCallback<std::optional<size_t>>;

/// It never answers EFI_ABORTED: it reports through its callback, which must not destroy it.
class UiListBox : public UiPopup {
 public:
  static constexpr int MaximumRows = 15;

  /// Takes the texts, and lays the box out as the list of a question's options. A derived class that sizes itself
  /// differently calls `SetItems` and `LayOut` or `PlaceRows` instead.
  EFI_STATUS Initialize(std::u16string_view title, Vector<String> items);

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  void SetCallback(ListCallback callback) { callback_ = callback; }

  /// Replaces the texts and leaves the geometry alone. The list has the focus from then on.
  void SetItems(Vector<String> items);
  void SwapItems(size_t first, size_t second) { std::swap(items_[first], items_[second]); }
  size_t ItemCount() const { return items_.size(); }
  int VisibleRows() const { return rows_.Visible; }
  bool HasScrollBar() const { return rows_.Scrolls(); }
  /// In the body font.
  int WidestItem() const;

  size_t Selected() const { return selected_; }
  /// An index past the end selects the last entry.
  void Select(size_t index);

  /// Sizes the box around at least `minimumRows` rows whose text area is `textWidth` wide, and centres it.
  void LayOut(int textWidth, int minimumRows = 0);
  /// For a box that is sized by hand: where the first row stands, with the others and the scroll bar following it.
  void PlaceRows(Rect firstRow);
  Rect FirstRow() const { return firstRow_; }
  /// For a box that is sized by hand: at most this many rows are in view. It takes effect with the next `SetItems`.
  void SetRowLimit(int rows) { rowLimit_ = rows; }
  /// Puts the scroll bar elsewhere than `PlaceRows` did.
  void PlaceScrollBar(Rect track);
  /// The index of the top row in view.
  size_t FirstShown() const { return static_cast<size_t>(rows_.First); }

  /// Room left free in front of each text, as for an icon.
  int TextIndent = 0;

  Color NormalTextColor = Colors::White;
  Color SelectedTextColor = Colors::White;
  Color HighlightColor = 0x1897A3;

 protected:
  // The look of a list with a row of buttons under it, as the boot menu and the image list have.
  static constexpr int TitleRowHeight = 19;
  /// Between the buttons, and between them and the line above them.
  static constexpr int ButtonGap = 16;
  /// What a button is wider than its label.
  static constexpr int LabelPadding = 16;
  /// The line between the list and the buttons whose tops stand at `buttonsY`.
  EFI_STATUS DrawButtonSeparator(int buttonsY) const;

 private:
  Rect RowArea(int index) const;
  void MoveSelection(int rows);
  EFI_STATUS HandleKey(UiActionCode code);
  EFI_STATUS HandleMouse(ActionRecord& action);
  void Scroll(const ScrollEvent& event);

  ListCallback callback_;
  Vector<String> items_;
  size_t selected_ = 0;
  ScrollWindow rows_;
  int rowLimit_ = MaximumRows;
  Rect firstRow_;
  UiScrollBar scrollBar_;
};

}  // namespace foyer
