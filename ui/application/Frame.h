// One rectangle of a page, which holds a column of controls, scrolls them and keeps the focus on one.
#pragma once

#include <optional>

#include "core/lib/Vector.h"
#include "ui/UiControl.h"

namespace foyer {

struct PageRecord;
struct ScrollEvent;
class UiScrollBar;

class UiFrame : public UiObject {
 public:
  /// Where the user is, to be put back after the controls have been made anew.
  struct Place {
    size_t Count = 0;
    std::optional<size_t> Focus;
    size_t FirstVisible = 0;
  };

  UiFrame();
  ~UiFrame() override;

  void Initialize(const FrameLayoutRecord& layout) { layout_ = &layout; }
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  void MarkRetired() override;

  FrameKind Kind() const { return layout_->Kind; }
  Rect Area() const { return layout_->Area; }

  /// Makes the control for a record and adopts it. EFI_UNSUPPORTED for a record that gets no row of its own.
  Result<UiControl*> AddControl(const ControlRecord& record);
  /// Sizes and appends a control. In the main frame it is a row, and the first row that will takes the focus; any other
  /// frame holds one control, which fills it.
  Result<UiControl*> Adopt(Owned<UiControl> control);
  void AddPageControls(const PageRecord& page);
  /// Retires every control.
  void RemoveControls();

  std::span<const Owned<UiControl>> Controls() const { return controls_; }
  /// Null when there is none.
  UiControl* FocusedControl() const;
  /// The focused control, if it has a popup or an edit open.
  UiControl* OpenControl() const;
  /// False, and nothing changes, when the control refuses.
  bool FocusControl(size_t index);
  /// Focuses the control of a question, and scrolls to it.
  void FocusQuestion(uint16_t questionId);
  /// Scrolls to the top and focuses the first control that will.
  void Rewind();

  Place SavePlace() const { return {controls_.size(), focus_, firstVisible_}; }
  /// Does nothing unless there are as many controls as there were.
  void RestorePlace(const Place& place);

 private:
  enum class Direction : bool { Up, Down };
  static size_t Step(size_t index, Direction direction) { return direction == Direction::Up ? index - 1 : index + 1; }

  void AddRootPageRows();

  // Drawing
  EFI_STATUS DrawRows();
  void PlaceRows();
  EFI_STATUS DrawScrollBar(int total);

  // Scrolling and the focus
  int UsableHeight() const;
  int RowHeight(size_t index) const;
  int HeightOfRows(size_t first, size_t end) const;
  size_t FarthestVisible(size_t from, Direction direction) const;
  bool IsInView(size_t index) const { return index >= firstVisible_ && index <= lastVisible_; }
  void ShowFrom(size_t first);
  void ShowUpTo(size_t last);
  void FillViewFrom(size_t first);
  bool FocusInView(size_t start, Direction direction);
  void DropFocus();
  void DropFocusOutOfView();
  void SettleFocus();
  EFI_STATUS MoveFocus(Direction direction);
  void TurnTo(size_t first, Direction towards);
  void ScrollUp();
  void ScrollDown();
  void ScrollToOffset(int offset);
  void FollowHeldThumb(int offset);
  void Scroll(const ScrollEvent& event);

  // Input
  EFI_STATUS HandleTimer(ActionRecord& action);
  EFI_STATUS HandleKey(ActionRecord& action);
  EFI_STATUS Navigate(UiActionCode code);
  EFI_STATUS MouseClickDispatch(ActionRecord& action);
  EFI_STATUS HandleWheel(ActionRecord& action);
  EFI_STATUS HandleClick(ActionRecord& action);

  const FrameLayoutRecord* layout_ = nullptr;
  Vector<Owned<UiControl>> controls_;
  std::optional<size_t> focus_;
  size_t firstVisible_ = 0;
  size_t lastVisible_ = 0;
  /// Exists while the rows do not fit.
  Owned<UiScrollBar> scrollBar_;
};

}  // namespace foyer
