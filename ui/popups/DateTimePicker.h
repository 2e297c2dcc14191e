// The popup in which the user sets the real-time clock: a month calendar, an analog clock and the time fields.
#pragma once

#include "ui/popups/Popup.h"
#include "ui/widgets/ClockFace.h"

namespace foyer {

/// 29 February only in a leap year. 0 for a month outside 1 to 12.
int GetDaysInMonth(int year, int month);
/// 0 for Sunday.
int GetFirstWeekday(int year, int month);

/// The left half of the picker. Until the user changes the date, it follows the real-time clock.
class PickerCalendar {
 public:
  enum class Part : uint8_t { Days, Month, Year };
  static constexpr int FirstYear = 1900;
  static constexpr int LastYear = 9999;

  PickerCalendar();

  /// The size that the calendar needs, in normal or alarm mode.
  Extent Measure(bool alarm);
  EFI_STATUS Draw(EFI_TIME& time, Point origin);
  /// EFI_SUCCESS when consumed, EFI_ABORTED for the pointer's Esc, else EFI_UNSUPPORTED.
  EFI_STATUS HandleAction(EFI_TIME& time, ActionRecord& action);

  /// Gives the calendar the keyboard on one of its parts, and forgets digits typed so far.
  void Select(Part part);
  Part Selected() const { return selected_; }
  void Release() {
    Focused = false;
    Changed = false;
  }

  bool Focused = false;
  /// The user has changed the date, which then stops following the clock.
  bool Changed = false;

 private:
  Rect DayCell(const EFI_TIME& time, int day) const;
  /// Moves by whole months, keeping the day within the month and the year within range.
  void StepMonth(EFI_TIME& time, int by) const;
  void StepDay(EFI_TIME& time, int by) const;
  void Change();
  EFI_STATUS HandleKey(EFI_TIME& time, const ActionRecord& action);
  EFI_STATUS TypeDigit(EFI_TIME& time, char16_t digit);
  EFI_STATUS HandleMouse(EFI_TIME& time, const ActionRecord& action);
  EFI_STATUS DrawHeader(const EFI_TIME& time);
  EFI_STATUS DrawWeekdays();
  EFI_STATUS DrawDays(const EFI_TIME& time);

  bool alarm_ = false;
  Rect area_;
  Part selected_ = Part::Days;
  /// 0 is the "Every day" cell of alarm mode.
  int hoveredDay_ = -1;
  bool overYear_ = false;
  bool overMonth_ = false;
  int daysInMonth_ = 31;
  int firstWeekday_ = 0;
  int cellWidth_ = 0;
  int blankWidth_ = 0;
  int dayWidth_ = 0;
  char16_t digits_[5] = {};
  uint8_t digitCount_ = 0;
  /// What has been typed of a year so far.
  int pendingYear_ = 0;
  Rect yearText_;
  Rect monthText_;
  Rect everyDay_;
  UiButton previous_;
  UiButton next_;
  /// Of the action in progress, which the month buttons' callbacks need.
  EFI_TIME* time_ = nullptr;
};

/// A base class: its owner stays a small control while the picker is closed, and opens it in its own place.
class UiDateTimePicker : public UiPopup {
 public:
  UiDateTimePicker();

  EFI_STATUS Draw() override;
  /// Closes the picker on Esc and on its close button; the owner sees `IsPickerOpen` turn false.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  /// Reads the clock, and puts the picker in the middle of the screen.
  EFI_STATUS OpenPicker();
  void ClosePicker();
  bool IsPickerOpen() const { return opened_; }

  /// The time being edited.
  const EFI_TIME& Time() const { return time_; }

 protected:
  /// Ok hands over the edited time, Cancel null; the picker has closed by then.
  virtual void Picked(const EFI_TIME* time) = 0;
  /// Draws what stands in the owner's place while the picker is open.
  virtual EFI_STATUS DrawBehind(Rect /*place*/) { return EFI_SUCCESS; }

  /// Without Apply, and with days of the month only.
  bool alarmMode_ = false;
  /// Counts timer actions down to a redraw of the running clock.
  uint8_t redrawCountdown_ = RedrawInterval;
  static constexpr uint8_t RedrawInterval = 10;
  /// True once in so many timer actions.
  bool CountDownToRedraw();

 private:
  enum Position : uint8_t { Days, Month, Year, Hour, Minute, Second, OkButton, CancelButton, ApplyButton };

  void LayOut();
  void FocusPosition(uint8_t position);
  EFI_STATUS DrawButtons();
  void Finish(bool accepted);
  void ApplyTime();
  EFI_STATUS HandleKey(const ActionRecord& action);

  bool opened_ = false;
  Rect saved_;
  EFI_TIME time_ = {};
  uint8_t position_ = Days;
  PickerCalendar calendar_;
  PickerTimeFields timeFields_;
  Rect calendarArea_;
  Rect timeArea_;
  UiButton ok_;
  UiButton cancel_;
  UiButton apply_;
  /// What the buttons' callbacks asked for, done once the action has returned.
  enum class Request : uint8_t { None, Ok, Cancel, Apply } request_ = Request::None;
};

}  // namespace foyer
