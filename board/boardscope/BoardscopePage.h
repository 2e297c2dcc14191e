// The board overview's screen: the window with the board picture, and the items over it, one panel at a time.
#pragma once

#include "board/boardscope/ItemTable.h"
#include "ui/popups/Popup.h"

namespace foyer {

/// The window around the board picture, with the title and the close button.
class BoardscopeBackground final : public UiPopup {
 public:
  /// Loads the picture, centres it on the screen and gives the page the board's origin.
  EFI_STATUS Initialize(BoardscopePage& page);
  EFI_STATUS Draw() override;
  /// EFI_ABORTED for Esc or the close button.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  Rect PictureArea() const { return picture_ ? picture_->Bounds() : Rect{}; }

 private:
  Owned<GraphicsLayer> picture_;
};

class BoardscopePage final : public UiObject {
 public:
  /// The window is made only for the screen, not for the text pass.
  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  void SetPanelOrigin(BoardscopePanel panel, Point origin);
  Point PanelOrigin(BoardscopePanel panel) const { return origins_[static_cast<size_t>(panel)]; }
  /// Of the board picture; empty in the text pass.
  Rect PictureArea() const { return background_ ? background_->PictureArea() : Rect{}; }
  std::span<const Owned<BoardscopeItem>> Items() const { return items_; }
  uint8_t CurrentPanel() const { return currentPanel_; }

 private:
  Result<Owned<BoardscopeItem>> MakeItem(std::span<BoardscopeItemRow> rows, size_t index);
  EFI_STATUS PlaceWindow();
  EFI_STATUS StepHotItem();
  bool IsEligible(const BoardscopeItem& item) const;

  Owned<BoardscopeBackground> background_;
  Vector<Owned<BoardscopeItem>> items_;
  std::array<Point, BoardscopePanelCount> origins_ = {};
  uint8_t currentPanel_ = 0;
  bool showAll_ = false;
};

}  // namespace foyer
