// The vertical scroll bar, and the window of visible rows that it moves.
#pragma once

#include <optional>
#include <utility>

#include "ui/widgets/Button.h"

namespace foyer {

enum class ScrollCode : uint8_t {
  /// The arrows.
  LineUp = 1,
  LineDown = 2,
  /// A click above the thumb, or a drag upwards: `Value` is where its top is to go.
  ThumbTop = 3,
  /// A click below the thumb, or a drag downwards: `Value` is where its bottom is to go.
  ThumbBottom = 4,
  /// The thumb was dragged as far down as it goes: `Value` is again its bottom.
  TrackEnd = 6,
};

struct ScrollEvent {
  ScrollCode Code;
  /// In pixels from the top of the track.
  int Value = 0;
  int ThumbLength = 0;
  int TrackLength = 0;
  /// While the thumb is held: the first unit of the owner's range that it brings into view. A held thumb moves the
  /// view only as far as it is dragged; a click below it moves on at least a row.
  std::optional<int> DraggedFirst;

  /// A length along the track as a share of `total`.
  int Scale(int pixels, int total) const;
  /// The first of `total` rows to show after a click on the track or a drag of the thumb.
  int FirstRow(int total) const;
};

/// Which of a number of equally tall rows are in view. It never leaves their range.
struct ScrollWindow {
  int First = 0;
  int Visible = 0;
  int Total = 0;

  /// The row after the last one in view.
  int End() const { return First + Visible < Total ? First + Visible : Total; }
  bool Scrolls() const { return Total > Visible; }

  void ScrollTo(int first);
  void ScrollBy(int rows) { ScrollTo(First + rows); }
  /// Scrolls just far enough to show the row.
  void Reveal(int row);
  /// Does what the scroll bar asks for.
  void Follow(const ScrollEvent& event);
};

/// Ready for use once constructed on a running screen. The owner places it, and sets its range before each Draw.
class UiScrollBar : public UiControl {
 public:
  UiScrollBar();

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  void SetPosition(Point position) override;
  void SetDimensions(Extent size) override;

  void SetCallback(UiCallback<const ScrollEvent&> callback) { callback_ = callback; }

  /// The units from `first` to `last` inclusive are in view, of `total`. The unit is the owner's choice.
  void SetRange(int first, int last, int total);
  void SetRange(const ScrollWindow& window) { SetRange(window.First, window.End() - 1, window.Total); }

  bool IsDragging() const { return dragging_; }
  void EndDrag() { dragging_ = false; }
  /// For a pointer that has left the owner: the thumb is no longer lit. True when it was.
  bool Unhover() { return std::exchange(hover_, false); }

 private:
  Rect Track() const;
  Rect Thumb() const;
  void PlaceArrows();
  EFI_STATUS DrawHoveredThumb() const;
  void Drag(int pointerY) const;
  bool ClickTrack(Point pointer) const;
  void Report(ScrollCode code, int value = 0, std::optional<int> draggedFirst = {}) const;

  UiCallback<const ScrollEvent&> callback_;
  UiButton up_;
  UiButton down_;
  int first_ = 0;
  int last_ = 0;
  int total_ = 0;
  bool hover_ = false;
  bool dragging_ = false;
  /// From the thumb's top to where it was taken hold of.
  int dragOffset_ = 0;
  /// Where the thumb's top stood on the track, and the first unit in view, when it was taken hold of.
  int dragTop_ = 0;
  int dragFirst_ = 0;
  int lastPointerY_ = 0;
};

}  // namespace foyer
