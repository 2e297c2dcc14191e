#include "ui/controls/Clock.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Question.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/application/Frame.h"
#include "ui/controls/ControlTypeMap.h"

namespace foyer {
namespace {

constexpr Str Weekdays[] = {Str::WeekdaySun, Str::WeekdayMon, Str::WeekdayTue, Str::WeekdayWed,
                            Str::WeekdayThu, Str::WeekdayFri, Str::WeekdaySat};
constexpr uint64_t AlarmEnabled = 1;

/// The alarm row that the detail questions after it belong to.
constinit UiRtcAlarm* gCurrentRtcAlarm = nullptr;

void WriteQuestionValue(const ControlRecord& record, uint64_t value) {
  if (record.Opcode == nullptr) return;
  const QuestionField field = GetQuestionField(record);
  SetCachedNumber(field.Variable, field.Offset, field.Width, value);
}

}  // namespace

int GetWeekday(const EFI_TIME& time) {
  int month = time.Month - 2;
  int year = time.Year;
  if (month < 1) month += 12, year -= 1;
  const int century = year / 100;
  const int rest = year - 100 * century;
  return (time.Day + (13 * month - 1) / 5 + rest + rest / 4 + century / 4 + 5 * century) % 7;
}

Result<String> FormatClockText(const EFI_TIME& time) {
  const String weekday = HiiGetString(Weekdays[GetWeekday(time) % 7]);
  return Format(u"%s %s/%s/%d, %s:%s:%s", std::u16string_view(weekday),
                std::u16string_view(TwoDigitNumberText(time.Month)), std::u16string_view(TwoDigitNumberText(time.Day)),
                int{time.Year}, std::u16string_view(TwoDigitNumberText(time.Hour)),
                std::u16string_view(TwoDigitNumberText(time.Minute)),
                std::u16string_view(TwoDigitNumberText(time.Second)));
}

// The header clock

UiClock::UiClock() {
  button_.SetFaces(ActiveLayout().ClockImages);
  button_.SetCallback([this] { static_cast<void>(Activate()); });
}

EFI_STATUS UiClock::Activate() {
  if (DisplayOnly) return EFI_UNSUPPORTED;
  Title = TRY(String::Copy(HiiGetString(Str::SystemDateTime)));
  return OpenPicker();
}

void UiClock::Picked(const EFI_TIME* time) {
  if (time != nullptr) static_cast<void>(gRuntimeServices->SetTime(time));
}

EFI_STATUS UiClock::Draw() { return IsPickerOpen() ? UiDateTimePicker::Draw() : DrawClockText(Bounds); }

EFI_STATUS UiClock::DrawClockText(Rect place) {
  EFI_TIME now = {};
  if (Failed(gRuntimeServices->GetTime(&now, nullptr))) return EFI_DEVICE_ERROR;
  const String text = TRY(FormatClockText(now));
  const FontSize font = button_.Font();
  const int width = GetStringPixelWidth(text, font);
  button_.SetPosition(place.Origin());
  button_.SetTextPosition({(button_.Bounds.Width - width) / 2, (button_.Bounds.Height - font.Height) / 2 + 2});
  TRY(button_.SetText(text));
  button_.SetFlags(ButtonFlags::Highlighted, !IsPickerOpen() && (pointerOver_ || Focused));
  return button_.Draw();
}

EFI_STATUS UiClock::HandleAction(ActionRecord& action) {
  if (IsPickerOpen()) return UiDateTimePicker::HandleAction(action);
  if (action.IsTimer()) return CountDownToRedraw() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (DisplayOnly) return EFI_UNSUPPORTED;
  if (action.IsKey()) return action.Code() == ActionEnter ? Activate() : EFI_UNSUPPORTED;
  if (!action.IsMouse()) return EFI_UNSUPPORTED;
  if (!action.IsMouseIn(Bounds)) return std::exchange(pointerOver_, false) ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (action.Code() == ActionMouseClick) return button_.HandleAction(action);
  return !std::exchange(pointerOver_, true) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

// The RTC alarm row

/// The alarm's switch, whose list the row watches.
class UiRtcAlarm::Switch : public UiOneOf {
 public:
  /// True once after the list has closed on a choice of Enabled.
  bool ChoseEnabled() {
    if (list_ || listState_ != ListState::Chosen) return false;
    listState_ = ListState::Waiting;
    return current_ < options_.size() && options_[current_].Value == AlarmEnabled;
  }
};

UiRtcAlarm::UiRtcAlarm() { alarmMode_ = true; }

UiRtcAlarm::~UiRtcAlarm() {
  if (gCurrentRtcAlarm == this) gCurrentRtcAlarm = nullptr;
}

void UiRtcAlarm::MarkRetired() {
  UiDateTimePicker::MarkRetired();
  if (switch_) switch_->MarkRetired();
  if (gCurrentRtcAlarm == this) gCurrentRtcAlarm = nullptr;
}

EFI_STATUS UiRtcAlarm::Initialize(const ControlRecord& record) {
  TRY(UiControl::Initialize(record));
  switch_ = TRY(MakeControl<Switch>(record));
  // Enabled is written only together with a time, by the picker's Ok.
  switch_->SetCallback([](const ControlRecord& question, ByteSpan value) {
    uint64_t chosen = 0;
    std::copy_n(value.begin(), std::min(value.size(), sizeof(chosen)), MutableBytesOf(chosen).begin());
    if (chosen != AlarmEnabled) UiValueChangeCallback(question, value);
  });
  Title = TRY(String::Copy(HiiGetString(record.HiiHandle, GetQuestionPrompt(record.Opcode))));
  return EFI_SUCCESS;
}

EFI_STATUS UiRtcAlarm::SetFocus(bool focus) {
  TRY(switch_->SetFocus(focus));
  return UiControl::SetFocus(focus);
}

void UiRtcAlarm::SetPosition(Point position) {
  if (switch_) switch_->SetPosition(position);
  UiControl::SetPosition(position);
}

void UiRtcAlarm::SetDimensions(Extent size) {
  if (switch_) switch_->SetDimensions(size);
  UiControl::SetDimensions({size.Width, size.Height + ActiveLayout().RowPadding + ActiveLayout().RowSpacing});
}

uint8_t UiRtcAlarm::ReadDetail(Detail detail) const {
  const ControlRecord& record = details_[std::to_underlying(detail)];
  if (record.Opcode == nullptr) return 0;
  const QuestionField field = GetQuestionField(record);
  return static_cast<uint8_t>(GetCachedNumber(field.Variable, field.Offset, field.Width));
}

EFI_STATUS UiRtcAlarm::Draw() {
  if (IsPickerOpen()) return UiDateTimePicker::Draw();
  TRY(switch_->Draw());
  if (switch_->Open) return EFI_SUCCESS;
  const QuestionField field = GetQuestionField(Record);
  if (GetCachedNumber(field.Variable, field.Offset, field.Width) != AlarmEnabled) return EFI_SUCCESS;
  return DrawSummary();
}

EFI_STATUS UiRtcAlarm::DrawSummary() {
  const uint8_t day = ReadDetail(Detail::Day);
  CHAR16 dayText[16];
  static constexpr std::u16string_view Ordinals[] = {u"1st", u"2nd", u"3rd"};
  if (day == 0) {
    UnicodeSPrint(dayText, u"%s", std::u16string_view(HiiGetString(Str::EveryDay)));
  } else if (day <= 3) {
    UnicodeSPrint(dayText, u"%s", Ordinals[day - 1]);
  } else {
    UnicodeSPrint(dayText, u"%dth", int{day});
  }
  const String text = TRY(Format(u"%s, %s:%s:%s ", std::u16string_view(dayText),
                                 std::u16string_view(TwoDigitNumberText(ReadDetail(Detail::Hour))),
                                 std::u16string_view(TwoDigitNumberText(ReadDetail(Detail::Minute))),
                                 std::u16string_view(TwoDigitNumberText(ReadDetail(Detail::Second)))));
  const ScreenLayout& layout = ActiveLayout();
  const int width = GetStringPixelWidth(text, BodyFont());
  const int rowY = Bounds.Y + (Bounds.Height - layout.RowHeight) / 2;
  return DrawControlText({Bounds.X + layout.PromptWidth - width, rowY, width, layout.RowHeight}, text, BodyFont(),
                         Focused, false);
}

EFI_STATUS UiRtcAlarm::HandleAction(ActionRecord& action) {
  if (IsPickerOpen()) return UiDateTimePicker::HandleAction(action);
  Open = false;
  const EFI_STATUS status = switch_->HandleAction(action);
  Open = switch_->Open;
  if (switch_->ChoseEnabled()) TRY(OpenPicker());
  return status;
}

void UiRtcAlarm::Picked(const EFI_TIME* time) {
  if (time == nullptr) return;
  WriteQuestionValue(Record, AlarmEnabled);
  WriteQuestionValue(details_[std::to_underlying(Detail::Day)], time->Day);
  WriteQuestionValue(details_[std::to_underlying(Detail::Hour)], time->Hour);
  WriteQuestionValue(details_[std::to_underlying(Detail::Minute)], time->Minute);
  WriteQuestionValue(details_[std::to_underlying(Detail::Second)], time->Second);
}

EFI_STATUS RtcAlarmQuestionHook(UiFrame& frame, const ControlRecord& record, std::u16string_view englishPrompt) {
  if (englishPrompt == u"RTC Alarm Power On") {
    auto alarm = TRY(MakeControl<UiRtcAlarm>(record));
    UiRtcAlarm* placed = alarm.Get();
    TRY(frame.Adopt(std::move(alarm)));
    gCurrentRtcAlarm = placed;
    return EFI_UNSUPPORTED;
  }
  static constexpr std::u16string_view Details[] = {u"  RTC Alarm Date", u"  RTC Alarm Hour", u"  RTC Alarm Minute",
                                                    u"  RTC Alarm Second"};
  for (size_t index = 0; index < std::size(Details); ++index) {
    if (englishPrompt != Details[index] || gCurrentRtcAlarm == nullptr) continue;
    gCurrentRtcAlarm->SetDetail(static_cast<UiRtcAlarm::Detail>(index), record);
    return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
