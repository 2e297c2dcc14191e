#include "ui/popups/DateTimePicker.h"

#include <algorithm>

#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr Color Cyan = 0x56DDFF;
constexpr Color SelectedText = 0x083F4D;
constexpr Color SelectedDayFill = 0x085A6E;
constexpr Color OtherDayText = 0x808080;
constexpr int ButtonGap = 16;

constexpr Str Weekdays[] = {Str::WeekdaySun, Str::WeekdayMon, Str::WeekdayTue, Str::WeekdayWed,
                            Str::WeekdayThu, Str::WeekdayFri, Str::WeekdaySat};

constexpr Shape PanelShape = {
    .Style = ShapeStyle::Filled | ShapeStyle::Rectangle, .Outline = 0x3F3F3F, .Fill = 0x2A2A2A};

FontSize CellFont() { return {BodyFont().Width + 2, BodyFont().Height + 2}; }
int RowHeight() { return CellFont().Height; }

void SetUpMonthButton(UiButton& button, ButtonGlyph glyph) {
  button.SetColors(PickerButtonColors);
  button.SetStyle(PickerArrowStyle(ShapeStyle::None),
                  PickerArrowStyle(ShapeStyle::TwoToneDown | ShapeStyle::InnerOutline | ShapeStyle::Rounded),
                  PickerArrowStyle(ShapeStyle::TwoToneDown | ShapeStyle::Rounded));
  static_cast<void>(button.SetIcon(glyph));
  button.SetDimensions(ActiveLayout().CalendarButtonSize);
}

/// A text in one of the calendar's looks: selected, under the pointer, or plain.
TextStyle FieldStyle(bool selected, bool hovered) {
  if (selected) {
    return {.Font = CellFont(),
            .Flags = TextLayoutFlags::Rectangle | TextLayoutFlags::Center,
            .Foreground = SelectedText,
            .Background = Cyan};
  }
  return {.Font = CellFont(), .Flags = TextLayoutFlags::Center, .Foreground = hovered ? Colors::White : Cyan};
}

EFI_TIME ReadClock() {
  EFI_TIME now = {};
  if (Failed(gRuntimeServices->GetTime(&now, nullptr))) return {.Year = 2000, .Month = 1, .Day = 1};
  return now;
}

}  // namespace

int GetDaysInMonth(int year, int month) {
  switch (month) {
    case 2: return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return month >= 1 && month <= 12 ? 31 : 0;
  }
}

int GetFirstWeekday(int year, int month) {
  static constexpr int MonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  const int y = month <= 2 ? year - 1 : year;
  return (y + y / 4 - y / 100 + y / 400 + MonthOffsets[month - 1] + 1) % 7;
}

// The calendar

PickerCalendar::PickerCalendar() {
  SetUpMonthButton(previous_, ButtonGlyph::ArrowLeft);
  SetUpMonthButton(next_, ButtonGlyph::ArrowRight);
  previous_.SetCallback([this] {
    if (time_ != nullptr) StepMonth(*time_, -1), Change();
  });
  next_.SetCallback([this] {
    if (time_ != nullptr) StepMonth(*time_, 1), Change();
  });
}

Extent PickerCalendar::Measure(bool alarm) {
  alarm_ = alarm;
  const ScreenLayout& layout = ActiveLayout();
  const FontSize font = CellFont();
  dayWidth_ = GetStringPixelWidth(u"01", font);
  blankWidth_ = alarm ? 0 : GetStringPixelWidth(u" ", font);
  if (alarm) {
    cellWidth_ = layout.CalendarInsets.Side / 2 + 2 * font.Width;
  } else {
    cellWidth_ = GetStringPixelWidth(HiiGetString(OwnStringsHandle(), TokenOf(Str::WeekdayWed), English), font);
    for (const Str name : Weekdays) cellWidth_ = std::max(cellWidth_, GetStringPixelWidth(HiiGetString(name), font));
  }
  const int grid = 7 * cellWidth_ + 6 * blankWidth_;
  return {grid + layout.CalendarInsets.Side,
          7 * layout.CalendarCellGap + 8 * RowHeight() + layout.CalendarInsets.Header};
}

void PickerCalendar::Select(Part part) {
  selected_ = part;
  Focused = true;
  digitCount_ = 0;
  pendingYear_ = 0;
}

void PickerCalendar::Change() {
  Focused = true;
  Changed = true;
}

void PickerCalendar::StepMonth(EFI_TIME& time, int by) const {
  const int months = std::clamp(time.Year * 12 + time.Month - 1 + by, FirstYear * 12, LastYear * 12 + 11);
  time.Year = static_cast<uint16_t>(months / 12);
  time.Month = static_cast<uint8_t>(months % 12 + 1);
  time.Day = static_cast<uint8_t>(std::clamp<int>(time.Day, 1, GetDaysInMonth(time.Year, time.Month)));
}

void PickerCalendar::StepDay(EFI_TIME& time, int by) const {
  if (alarm_) {
    time.Day = static_cast<uint8_t>((time.Day + by + 32) % 32);
    return;
  }
  const int day = time.Day + by;
  if (day < 1) {
    if (time.Year == FirstYear && time.Month == 1) return;
    StepMonth(time, -1);
    time.Day = static_cast<uint8_t>(GetDaysInMonth(time.Year, time.Month));
  } else if (day > GetDaysInMonth(time.Year, time.Month)) {
    if (time.Year == LastYear && time.Month == 12) return;
    time.Day = 1;
    StepMonth(time, 1);
  } else {
    time.Day = static_cast<uint8_t>(day);
  }
}

Rect PickerCalendar::DayCell(const EFI_TIME& /*time*/, int day) const {
  const ScreenLayout& layout = ActiveLayout();
  const int quarter = layout.CalendarInsets.Header / 4;
  const int top = area_.Y + 2 * (quarter + RowHeight()) + layout.CalendarCellGap;
  const int cell = firstWeekday_ + day - 1;
  const int x = area_.X + layout.CalendarInsets.Side / 2 + cell % 7 * (cellWidth_ + blankWidth_);
  return {x + (cellWidth_ - dayWidth_) / 2, top + cell / 7 * (RowHeight() + layout.CalendarCellGap), dayWidth_,
          RowHeight()};
}

EFI_STATUS PickerCalendar::Draw(EFI_TIME& time, Point origin) {
  // Until the user picks a day, the calendar keeps to today's, an alarm's calendar too.
  if (!Changed) {
    const EFI_TIME now = ReadClock();
    time.Year = now.Year, time.Month = now.Month, time.Day = now.Day;
  }
  // A clock that reads nonsense must not lead the tables astray.
  if (time.Month < 1 || time.Month > 12) time.Month = 1;
  time.Year = static_cast<uint16_t>(std::clamp<int>(time.Year, FirstYear, LastYear));

  area_ = Rect::At(origin, Measure(alarm_));
  TRY(CreateShapeLayer(area_, PanelShape));
  if (alarm_) {
    // An alarm's days are those of the longest month, and day 0 is every day.
    time.Day = static_cast<uint8_t>(std::min<int>(time.Day, 31));
    const String text = HiiGetString(Str::EveryDay);
    everyDay_ = {area_.X + ActiveLayout().CalendarInsets.Side / 2, area_.Y + RowHeight(),
                 GetStringPixelWidth(text, CellFont()), RowHeight()};
    daysInMonth_ = 31;
    firstWeekday_ = 0;
    const bool chosen = time.Day == 0;
    TRY(CreateStringLayer(
        everyDay_, text,
        {.Font = CellFont(),
         .Flags = chosen ? TextLayoutFlags::Rectangle | TextLayoutFlags::Left : TextLayoutFlags::Left,
         .Foreground = chosen             ? (Focused && selected_ == Part::Days ? SelectedText : Colors::White)
                       : hoveredDay_ == 0 ? Colors::White
                                          : OtherDayText,
         .Background = chosen ? (Focused && selected_ == Part::Days ? Cyan : SelectedDayFill) : TransparentColorKey}));
  } else {
    time.Day = static_cast<uint8_t>(std::clamp<int>(time.Day, 1, GetDaysInMonth(time.Year, time.Month)));
    const int arrow = ActiveLayout().CalendarButtonSize.Width;
    previous_.SetPosition({area_.X + 4, area_.Y + 4});
    next_.SetPosition({area_.Right() - arrow - 4, area_.Y + 4});
    TRY(previous_.Draw());
    TRY(next_.Draw());
    TRY(DrawWeekdays());
    TRY(DrawHeader(time));
    daysInMonth_ = GetDaysInMonth(time.Year, time.Month);
    firstWeekday_ = GetFirstWeekday(time.Year, time.Month);
  }
  return DrawDays(time);
}

EFI_STATUS PickerCalendar::DrawWeekdays() {
  const ScreenLayout& layout = ActiveLayout();
  const int y = area_.Y + 2 * (layout.CalendarInsets.Header / 4) + RowHeight();
  int x = area_.X + layout.CalendarInsets.Side / 2;
  for (const Str name : Weekdays) {
    TRY(CreateStringLayer({x, y, cellWidth_, RowHeight()}, HiiGetString(name),
                          {.Font = CellFont(), .Flags = TextLayoutFlags::Center}));
    x += cellWidth_ + blankWidth_;
  }
  return EFI_SUCCESS;
}

EFI_STATUS PickerCalendar::DrawHeader(const EFI_TIME& time) {
  const FontSize font = CellFont();
  CHAR16 year[8];
  UnicodeSPrint(year, u"%d", digitCount_ != 0 && selected_ == Part::Year ? pendingYear_ : int{time.Year});
  const TwoDigitNumberText month(time.Month);
  const int yearWidth = GetStringPixelWidth(year, font);
  const int slashWidth = GetStringPixelWidth(u"/", font);
  const int monthWidth = GetStringPixelWidth(month.Text, font);
  const int y = area_.Y + ActiveLayout().CalendarInsets.Header / 4;
  const int x = area_.X + (area_.Width - (yearWidth + slashWidth + monthWidth + 4)) / 2;

  yearText_ = {x, y, yearWidth, RowHeight()};
  monthText_ = {x + yearWidth + slashWidth + 4, y, monthWidth, RowHeight()};
  const bool focused = Focused;
  TRY(CreateStringLayer(yearText_, year, FieldStyle(focused && selected_ == Part::Year, overYear_)));
  TRY(CreateStringLayer({x + yearWidth + 2, y, slashWidth, RowHeight()}, u"/", FieldStyle(false, false)));
  return CreateStringLayer(monthText_, month.Text, FieldStyle(focused && selected_ == Part::Month, overMonth_));
}

EFI_STATUS PickerCalendar::DrawDays(const EFI_TIME& time) {
  const bool daysSelected = Focused && selected_ == Part::Days;
  for (int day = 1; day <= daysInMonth_; ++day) {
    TextStyle style = {.Font = CellFont(), .Flags = TextLayoutFlags::Left, .Foreground = OtherDayText};
    if (day == time.Day) {
      style.Flags = TextLayoutFlags::Rectangle | TextLayoutFlags::Left;
      style.Foreground = daysSelected ? SelectedText : Colors::White;
      style.Background = daysSelected ? Cyan : SelectedDayFill;
    } else if (day == hoveredDay_) {
      style.Foreground = Colors::White;
    }
    TRY(CreateStringLayer(DayCell(time, day), TwoDigitNumberText(day).Text, style));
  }
  return EFI_SUCCESS;
}

EFI_STATUS PickerCalendar::HandleAction(EFI_TIME& time, ActionRecord& action) {
  if (selected_ != Part::Year && pendingYear_ != 0) {
    if (pendingYear_ >= FirstYear) time.Year = static_cast<uint16_t>(pendingYear_);
    pendingYear_ = 0;
  }
  // The month arrows are for the pointer: one that it left lit must not take an Enter meant for the focused part.
  if (!alarm_ && action.IsMouse()) {
    time_ = &time;
    const bool consumed = previous_.HandleAction(action) == EFI_SUCCESS || next_.HandleAction(action) == EFI_SUCCESS;
    time_ = nullptr;
    if (consumed) return EFI_SUCCESS;
  }
  if (action.IsKey()) return Focused ? HandleKey(time, action) : EFI_UNSUPPORTED;
  return action.IsMouse() ? HandleMouse(time, action) : EFI_UNSUPPORTED;
}

EFI_STATUS PickerCalendar::HandleKey(EFI_TIME& time, const ActionRecord& action) {
  const UiActionCode code = action.Code();
  if (code == ActionNumeric) return TypeDigit(time, action.Key.UnicodeChar);
  if ((code == ActionLeft || code == ActionRight) && selected_ != Part::Days) return EFI_UNSUPPORTED;
  switch (code) {
    case ActionLeft: StepDay(time, -1); break;
    case ActionRight: StepDay(time, 1); break;
    case ActionUp:
    case ActionDown: {
      const int by = code == ActionUp ? 1 : -1;
      if (selected_ == Part::Year) {
        time.Year = static_cast<uint16_t>(std::clamp(time.Year + by, FirstYear, LastYear));
        StepMonth(time, 0);
      } else if (selected_ == Part::Month) {
        time.Month = static_cast<uint8_t>((time.Month - 1 + by + 12) % 12 + 1);
        StepMonth(time, 0);
      } else if (by > 0 && time.Day >= 8) {
        time.Day = static_cast<uint8_t>(time.Day - 7);
      } else if (by < 0 && time.Day + 7 <= daysInMonth_) {
        time.Day = static_cast<uint8_t>(time.Day + 7);
      }
      break;
    }
    default: return EFI_UNSUPPORTED;
  }
  Change();
  return EFI_SUCCESS;
}

EFI_STATUS PickerCalendar::TypeDigit(EFI_TIME& time, char16_t digit) {
  if (selected_ == Part::Days) return EFI_UNSUPPORTED;
  digits_[digitCount_] = digit;
  digits_[digitCount_ + 1] = 0;
  int value = 0;
  for (const char16_t* typed = digits_; *typed != 0; ++typed) value = value * 10 + (*typed - u'0');

  if (selected_ == Part::Month) {
    digitCount_ ^= 1;
    // Month 0 is no month: the first digit of "09" waits for the second.
    if (value < 1 || value > 12) return EFI_SUCCESS;
    time.Month = static_cast<uint8_t>(value);
    StepMonth(time, 0);
  } else if (++digitCount_ < 4) {
    pendingYear_ = value;
    return EFI_SUCCESS;
  } else {
    digitCount_ = 0;
    pendingYear_ = 0;
    if (value < FirstYear) return EFI_SUCCESS;
    time.Year = static_cast<uint16_t>(value);
    StepMonth(time, 0);
  }
  Change();
  return EFI_SUCCESS;
}

EFI_STATUS PickerCalendar::HandleMouse(EFI_TIME& time, const ActionRecord& action) {
  const UiActionCode code = action.Code();
  if (code == ActionEscape) return EFI_ABORTED;
  const bool click = code == ActionMouseClick;
  const int hoveredBefore = hoveredDay_;
  const bool overYearBefore = overYear_, overMonthBefore = overMonth_;
  if (alarm_) {
    if (action.IsMouseIn(everyDay_) && click) {
      Select(Part::Days);
      time.Day = 0;
      Change();
      return EFI_SUCCESS;
    }
  } else {
    overYear_ = action.IsMouseIn(yearText_);
    overMonth_ = action.IsMouseIn(monthText_);
    if (click && (overYear_ || overMonth_)) {
      Select(overYear_ ? Part::Year : Part::Month);
      return EFI_SUCCESS;
    }
  }
  hoveredDay_ = alarm_ && action.IsMouseIn(everyDay_) ? 0 : -1;
  for (int day = 1; day <= daysInMonth_; ++day) {
    Rect cell = DayCell(time, day);
    cell.Width += 2;
    if (!action.IsMouseIn(cell)) continue;
    if (click) {
      Select(Part::Days);
      time.Day = static_cast<uint8_t>(day);
      Change();
      return EFI_SUCCESS;
    }
    hoveredDay_ = day;
  }
  const bool hoverChanged =
      hoveredDay_ != hoveredBefore || overYear_ != overYearBefore || overMonth_ != overMonthBefore;
  // A click beside the days is for the picker's buttons, even when it also ends a hover.
  return hoverChanged && !click ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

// The picker

UiDateTimePicker::UiDateTimePicker() {
  for (UiButton* button : {&ok_, &cancel_, &apply_}) {
    button->SetFaces(std::span(ActiveLayout().PopupButtonImages).first(2));
    button->SetDimensions({ActiveLayout().PickerButtonSize.Width, button->Bounds.Height});
  }
  ok_.SetCallback([this] { request_ = Request::Ok; });
  cancel_.SetCallback([this] { request_ = Request::Cancel; });
  apply_.SetCallback([this] { request_ = Request::Apply; });
}

bool UiDateTimePicker::CountDownToRedraw() {
  if (--redrawCountdown_ != 0) return false;
  redrawCountdown_ = RedrawInterval;
  return true;
}

EFI_STATUS UiDateTimePicker::OpenPicker() {
  saved_ = Bounds;
  time_ = ReadClock();
  calendar_.Select(PickerCalendar::Part::Days);
  calendar_.Changed = false;
  timeFields_.Release();
  timeFields_.Select(PickerTimeFields::Field::None);
  position_ = Days;
  Erase();
  TRY(ok_.SetText(HiiGetString(Str::Ok)));
  TRY(cancel_.SetText(HiiGetString(Str::Cancel)));
  TRY(apply_.SetText(HiiGetString(Str::Apply)));
  Open = true;
  opened_ = true;
  LayOut();
  return EFI_SUCCESS;
}

void UiDateTimePicker::LayOut() {
  const ScreenLayout& layout = ActiveLayout();
  const Extent calendar = calendar_.Measure(alarmMode_);
  timeFields_.Measure(time_);
  const int height = std::max(calendar.Height, BodyFont().LineHeight() + 8);
  const int face = LoadFvImage(layout.PickerImage).Width();
  const int timeWidth = std::max(timeFields_.BoxWidth(), face);
  CenterOnScreen({calendar.Width + timeWidth + 2 * (layout.PickerMargins.Side + 10) +
                      layout.TimeAreaMetrics.ExtraWidth + layout.TimeArrowWidth + 2,
                  2 * layout.PickerMargins.Top + height});
  calendarArea_ = {Bounds.X + layout.PickerMargins.Side, Bounds.Y + layout.PickerMargins.Top, calendar.Width, height};
  const int timeX = calendarArea_.Right();
  timeArea_ = {timeX, calendarArea_.Y, Bounds.Right() - layout.PopupFrameMetrics.Inner.Right - timeX, height};
}

void UiDateTimePicker::ClosePicker() {
  Erase();
  Bounds = saved_;
  Open = false;
  opened_ = false;
}

EFI_STATUS UiDateTimePicker::Draw() {
  TRY(UiPopup::Draw());
  TRY(calendar_.Draw(time_, calendarArea_.Origin()));
  TRY(timeFields_.Draw(time_, timeArea_));
  TRY(DrawButtons());
  if (!alarmMode_ && !calendar_.Changed && !timeFields_.Changed) return DrawBehind(saved_);
  return EFI_SUCCESS;
}

EFI_STATUS UiDateTimePicker::DrawButtons() {
  const ScreenLayout& layout = ActiveLayout();
  const int width = layout.PickerButtonSize.Width;
  const int bottom = Bounds.Bottom() - layout.PopupFrameMetrics.Inner.Bottom - layout.PickerButtonSize.Height;
  const int y = calendarArea_.Bottom() + (bottom - calendarArea_.Bottom()) / 2;
  const int last = Bounds.Right() - width - (alarmMode_ ? 32 : ButtonGap);
  UiButton* const row[] = {&ok_, &cancel_, &apply_};
  const size_t count = alarmMode_ ? 2 : 3;
  for (size_t index = 0; index < count; ++index) {
    UiButton& button = *row[index];
    button.SetPosition({last - static_cast<int>(count - 1 - index) * (width + ButtonGap), y});
    button.SetFocus(position_ == OkButton + index);
    button.SetFlags(ButtonFlags::Highlighted, false);
    TRY(button.Draw());
  }
  return EFI_SUCCESS;
}

void UiDateTimePicker::FocusPosition(uint8_t position) {
  position_ = position;
  calendar_.Focused = false;
  timeFields_.Focused = false;
  timeFields_.Select(PickerTimeFields::Field::None);
  switch (position) {
    case Days: calendar_.Select(PickerCalendar::Part::Days); break;
    case Month: calendar_.Select(PickerCalendar::Part::Month); break;
    case Year: calendar_.Select(PickerCalendar::Part::Year); break;
    case Hour:
    case Minute:
    case Second:
      timeFields_.Select(static_cast<PickerTimeFields::Field>(position - Hour + 1));
      timeFields_.Focused = true;
      break;
    default: break;
  }
}

void UiDateTimePicker::Finish(bool accepted) {
  const EFI_TIME time = time_;
  ClosePicker();
  Picked(accepted ? &time : nullptr);
}

void UiDateTimePicker::ApplyTime() {
  if (Failed(gRuntimeServices->SetTime(&time_))) return;
  timeFields_.Release();
  calendar_.Release();
}

EFI_STATUS UiDateTimePicker::HandleAction(ActionRecord& action) {
  if (!opened_) return EFI_UNSUPPORTED;
  if (UiPopup::HandleAction(action) == EFI_ABORTED) {
    ClosePicker();
    return EFI_SUCCESS;
  }

  EFI_STATUS status = calendar_.HandleAction(time_, action);
  if (status == EFI_ABORTED) {
    ClosePicker();
    return EFI_SUCCESS;
  }
  if (status == EFI_SUCCESS) {
    if (calendar_.Focused) {
      timeFields_.Focused = false;
      position_ = static_cast<uint8_t>(std::to_underlying(calendar_.Selected()));
    }
    return status;
  }
  status = timeFields_.HandleAction(time_, action);
  if (status == EFI_SUCCESS) {
    if (timeFields_.Focused && timeFields_.Selected() != PickerTimeFields::Field::None) {
      calendar_.Focused = false;
      position_ = static_cast<uint8_t>(Hour + std::to_underlying(timeFields_.Selected()) - 1);
    }
    return status;
  }

  request_ = Request::None;
  bool consumed = false;
  for (UiButton* button : {&ok_, &cancel_, &apply_}) {
    if (button == &apply_ && alarmMode_) continue;
    if (button->HandleAction(action) == EFI_SUCCESS) consumed = true;
  }
  switch (std::exchange(request_, Request::None)) {
    case Request::Ok:
      position_ = OkButton;
      Finish(true);
      return EFI_SUCCESS;
    case Request::Cancel:
      position_ = CancelButton;
      Finish(false);
      return EFI_SUCCESS;
    case Request::Apply:
      position_ = ApplyButton;
      ApplyTime();
      return EFI_SUCCESS;
    case Request::None: break;
  }
  if (consumed) return EFI_SUCCESS;

  if (action.IsKey()) return HandleKey(action);
  if (action.IsTimer() && !calendar_.Changed && !timeFields_.Changed) {
    return CountDownToRedraw() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS UiDateTimePicker::HandleKey(const ActionRecord& action) {
  switch (action.Code()) {
    case ActionTab: {
      uint8_t next = position_ + 1;
      if (alarmMode_ && (next == Month || next == Year)) next = Hour;
      if (next > (alarmMode_ ? CancelButton : ApplyButton)) next = Days;
      FocusPosition(next);
      return EFI_SUCCESS;
    }
    case ActionEscape: ClosePicker(); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

}  // namespace foyer
