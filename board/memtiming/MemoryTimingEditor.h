// The memory-timing editor's screen: one populated slot's table of profiles and timings at a time, a drop-down list of
// the slots, ticks left with the keyboard or the mouse, and an Ok button that confirms and applies them.
#pragma once

#include <optional>

#include "board/memtiming/MemoryTiming.h"
#include "graphics/FvImage.h"
#include "ui/popups/Popup.h"

namespace foyer {

enum class TimingFocus : uint32_t {
  FocusTimingCell,
  FocusProfileHeader,
  FocusSlotSelector,
  FocusOkButton,
  FocusNote,
  FocusNone,
};

/// Positions of one screen mode; the table itself has the same size in every mode.
struct MemoryTimingLayout {
  uint32_t Width;
  uint32_t Height;
  uint16_t MarginX;
  uint16_t MarginY;
  uint16_t NoteWidth;
  uint16_t BubbleLeftInset;
  uint16_t BubbleRightInset;
  uint16_t BubbleTopInset;
  uint16_t BubbleBottomInset;
  uint16_t BubbleBorder;
  uint16_t SlotButtonX;
  uint16_t SlotButtonY;
};

class MemoryTimingEditor final : public UiPopup {
 public:
  /// Picks the layout, places the window in the middle of the screen and loads the memory driver's tables.
  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  /// EFI_ABORTED once the editor closes: by Esc, the close button, or Ok.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  /// What applying the ticks answered; EFI_SUCCESS while nothing was applied.
  EFI_STATUS ApplyStatus() const { return applied_; }
  const MemoryTimingData& Data() const { return data_; }
  TimingFocus Focus() const { return focus_; }
  uint16_t FocusColumn() const { return column_; }
  uint16_t FocusRow() const { return row_; }
  /// The slot whose table is shown, or `UntickedSlot` when there is none.
  uint16_t CurrentSlot() const;
  bool IsListOpen() const { return listOpen_; }
  /// The name of a slot, as the list and the slot button show it.
  static String SlotName(uint16_t slot);
  /// The origin of the table's picture on the screen.
  Point Origin() const { return origin_; }

 private:
  EFI_STATUS BuildStaticParts();
  EFI_STATUS PaintLabels(Canvas picture) const;
  EFI_STATUS DrawButtons();
  EFI_STATUS DrawSlotList() const;
  EFI_STATUS DrawValues();
  EFI_STATUS DrawFocusedHeader() const;
  EFI_STATUS DrawFocusedCell() const;
  EFI_STATUS DrawTicks() const;
  EFI_STATUS DrawNote() const;
  EFI_STATUS DrawBubble();

  EFI_STATUS HandleListAction(const ActionRecord& action);
  EFI_STATUS HandleMouse(const ActionRecord& action, EFI_STATUS buttons);
  void HandleKey(UiActionCode code);
  void MoveColumn(int step);
  void MoveRow(int step);
  void CycleFocus();
  void OpenList(int step);
  void CloseList(bool choose);
  void Confirm();

  Rect TableArea() const { return {origin_.X + 78, origin_.Y + 208, 450, 308}; }
  Rect HeaderArea() const { return {origin_.X + 78, origin_.Y + 185, 450, 19}; }
  Rect ListArea() const;
  Rect ListEntryArea(uint16_t entry) const;
  int ListEntryHeight() const;

  const MemoryTimingLayout* layout_ = nullptr;
  FvImage background_;
  FvImage cellHighlight_;
  FvImage tick_;
  Point origin_;
  GraphicsLayer picture_{AfterFlush::Hide};
  GraphicsLayer values_{AfterFlush::Hide};
  PixelBuffer listTemplate_;
  UiButton slotButton_;
  UiButton okButton_;
  bool built_ = false;

  MemoryTimingData data_{};
  uint16_t chosen_ = 0;
  uint16_t highlighted_ = 0;
  bool listOpen_ = false;
  /// The slot whose values the values layer shows.
  std::optional<uint16_t> shownSlot_;

  Rect noteArea_;
  String noteText_;
  String bubbleText_;
  bool noteHover_ = false;
  bool bubbleShown_ = false;
  Owned<GraphicsLayer> bubbleBackdrop_;

  uint16_t column_ = 0;
  uint16_t row_ = 0;
  TimingFocus focus_ = TimingFocus::FocusTimingCell;
  TimingFocus lastFocus_ = TimingFocus::FocusTimingCell;
  bool highlightOn_ = true;
  bool closing_ = false;
  EFI_STATUS applied_ = EFI_SUCCESS;
};

}  // namespace foyer
