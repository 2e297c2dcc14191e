// The running clock of the page header, and the row that edits the RTC alarm; both open the date and time picker.
#pragma once

#include "ui/controls/OneOf.h"
#include "ui/popups/DateTimePicker.h"

namespace foyer {

class UiFrame;

/// "Sun 09/01/2024, 00:00:00".
Result<String> FormatClockText(const EFI_TIME& time);
/// 0 for Sunday.
int GetWeekday(const EFI_TIME& time);

class UiClock : public UiDateTimePicker {
 public:
  UiClock();

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS Activate() override;

  /// Keeps it from taking input and from opening the picker, for a screen that only shows the time.
  bool DisplayOnly = false;

 protected:
  void Picked(const EFI_TIME* time) override;
  EFI_STATUS DrawBehind(Rect place) override { return DrawClockText(place); }

 private:
  EFI_STATUS DrawClockText(Rect place);

  bool pointerOver_ = false;
  UiButton button_;
};

/// One row for the five RTC alarm questions: the switch, and when it is on, the day and time of the alarm.
class UiRtcAlarm : public UiDateTimePicker {
 public:
  enum class Detail : uint8_t { Day, Hour, Minute, Second };

  UiRtcAlarm();
  ~UiRtcAlarm() override;

  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool focus) override;
  void SetPosition(Point position) override;
  void SetDimensions(Extent size) override;
  bool ActsOnFirstClick() const override { return true; }
  void MarkRetired() override;

  void SetDetail(Detail detail, const ControlRecord& record) { details_[std::to_underlying(detail)] = record; }

 protected:
  void Picked(const EFI_TIME* time) override;

 private:
  class Switch;

  EFI_STATUS DrawSummary();
  uint8_t ReadDetail(Detail detail) const;

  Owned<Switch> switch_;
  ControlRecord details_[4] = {};
};

/// Gathers the RTC alarm questions into one row as the frame builder meets them. EFI_UNSUPPORTED when the question has
/// been taken care of, and the builder makes no control of its own.
EFI_STATUS RtcAlarmQuestionHook(UiFrame& frame, const ControlRecord& record, std::u16string_view englishPrompt);

}  // namespace foyer
