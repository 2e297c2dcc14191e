#include "ui/widgets/ClockFace.h"

#include <algorithm>

#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"

namespace foyer {
namespace {

constexpr Color Cyan = 0x56DDFF;
constexpr Color SelectedText = 0x083F4D;
constexpr Color HandColor = 0x000000;
constexpr Color SecondHandColor = 0x787878;
/// Where the hands start: the rim of the hub.
constexpr int HubRadius = 5;
constexpr int Scale = 1'000'000;

/// sin(6i degrees) x 1,000,000 for the first quarter turn.
constexpr int QuarterSines[16] = {0,      104528, 207911, 309016, 406736, 500000, 587785, 669130,
                                  743144, 809016, 866025, 913545, 951056, 978147, 994521, 1000000};

constexpr int Sine(int position) {
  position %= 60;
  if (position <= 15) return QuarterSines[position];
  if (position <= 30) return QuarterSines[30 - position];
  if (position <= 45) return -QuarterSines[position - 30];
  return -QuarterSines[60 - position];
}
constexpr int Cosine(int position) { return Sine(position + 15); }
static_assert(Sine(15) == Scale && Cosine(30) == -Scale && Cosine(0) == Scale);

constexpr Shape BoxShape = {.Style = ShapeStyle::Filled | ShapeStyle::Rectangle, .Outline = 0x3F3F3F, .Fill = 0x2A2A2A};

FontSize TimeFont() { return {BodyFont().Width + 2, BodyFont().Height + 2}; }

/// The four points around the hand's foot that its head is drawn to, by the way the hand points.
void HeadPoints(int position, Point foot, Point (&points)[4]) {
  const auto [x, y] = foot;
  if (position <= 9 || position >= 51) {
    points[0] = {x - 2, y + 2}, points[1] = {x - 1, y + 1}, points[2] = {x + 1, y + 1}, points[3] = {x + 2, y + 2};
  } else if (position <= 20) {
    points[0] = {x - 3, y - 2}, points[1] = {x - 2, y - 1}, points[2] = {x - 2, y + 1}, points[3] = {x - 3, y + 2};
  } else if (position <= 39) {
    points[0] = {x - 2, y - 3}, points[1] = {x - 1, y - 2}, points[2] = {x + 1, y - 2}, points[3] = {x + 2, y - 3};
  } else {
    points[0] = {x + 2, y - 2}, points[1] = {x + 1, y - 1}, points[2] = {x + 1, y + 1}, points[3] = {x + 2, y + 2};
  }
}

void SetUpArrowButton(UiButton& button, ButtonGlyph glyph) {
  button.SetColors(PickerButtonColors);
  button.SetStyle(PickerArrowStyle(ShapeStyle::Filled | ShapeStyle::Rectangle),
                  PickerArrowStyle(ShapeStyle::TwoToneDown | ShapeStyle::InnerOutline | ShapeStyle::Rectangle),
                  PickerArrowStyle(ShapeStyle::TwoToneDown | ShapeStyle::Rectangle));
  static_cast<void>(button.SetIcon(glyph));
}

}  // namespace

Point ClockPoint(Point center, int position, int radius) {
  // Both products fit 32 bits: a radius is far below 2,000.
  return {center.X + radius * Sine(position) / Scale, center.Y - radius * Cosine(position) / Scale};
}

void DrawClockHand(Canvas canvas, Point center, int position, int length, Color color) {
  const Point tip = ClockPoint(center, position, length);
  const Point foot = ClockPoint(center, position, HubRadius);
  const Point head = ClockPoint(center, position, length - 4);
  DrawAntiAliasedLine(canvas, tip, foot, color);
  Point points[4];
  HeadPoints(position, foot, points);
  for (const Point point : points) DrawAntiAliasedLine(canvas, head, point, color);
}

void DrawThinClockHand(Canvas canvas, Point center, int position, int length, Color color) {
  const Point foot = ClockPoint(center, position, HubRadius);
  const Point tip = ClockPoint(center, position, length);
  DrawAntiAliasedLine(canvas, foot, tip, color);
  DrawAntiAliasedLine(canvas, foot + Point{1, 0}, tip + Point{1, 0}, color);
}

PickerTimeFields::PickerTimeFields() {
  SetUpArrowButton(up_, ButtonGlyph::ArrowUp);
  SetUpArrowButton(down_, ButtonGlyph::ArrowDown);
  up_.SetCallback([this] {
    if (time_ != nullptr) Increment(*time_);
  });
  down_.SetCallback([this] {
    if (time_ != nullptr) Decrement(*time_);
  });
}

void PickerTimeFields::Measure(const EFI_TIME& time) {
  const FontSize font = TimeFont();
  colonWidth_ = GetStringPixelWidth(u":", font);
  int digits = 0;
  for (const uint8_t field : {time.Hour, time.Minute, time.Second}) {
    digits += GetStringPixelWidth(TwoDigitNumberText(field).Text, font);
  }
  boxWidth_ = 2 * (ActiveLayout().TimeAreaMetrics.BoxMargin + colonWidth_ + 4) + digits;
  if (face_.Pixels.Empty()) face_ = LoadFvImage(ActiveLayout().PickerImage);
}

uint8_t& PickerTimeFields::FieldOf(EFI_TIME& time) const {
  switch (selected_) {
    case Field::Minute: return time.Minute;
    case Field::Second: return time.Second;
    default: return time.Hour;
  }
}

void PickerTimeFields::Step(EFI_TIME& time, int by) {
  if (selected_ == Field::None) selected_ = Field::Hour;
  const int count = selected_ == Field::Hour ? 24 : 60;
  uint8_t& field = FieldOf(time);
  field = static_cast<uint8_t>((field % count + count + by) % count);
  Focused = Changed = true;
}

EFI_STATUS PickerTimeFields::Draw(EFI_TIME& time, Rect area) {
  if (!Changed) {
    EFI_TIME now = {};
    if (Succeeded(gRuntimeServices->GetTime(&now, nullptr))) {
      time.Hour = now.Hour, time.Minute = now.Minute, time.Second = now.Second;
    }
  }
  TRY(DrawFace(time, area));

  const ScreenLayout& layout = ActiveLayout();
  const int height = BodyFont().LineHeight() + 8;
  box_ = {area.X + (area.Width - layout.TimeArrowWidth - boxWidth_ - 1) / 2, area.Bottom() - height - 1, boxWidth_,
          height};
  TRY(CreateShapeLayer(box_, BoxShape));
  TRY(DrawDigits(time));

  const int odd = area.Height % 2;
  const Extent arrow = {layout.TimeArrowWidth, (height - odd) / 2};
  up_.SetDimensions(arrow);
  down_.SetDimensions(arrow);
  up_.SetPosition({box_.Right() + 1, box_.Y});
  down_.SetPosition({box_.Right() + 1, box_.Y + arrow.Height + odd});
  TRY(up_.Draw());
  return down_.Draw();
}

EFI_STATUS PickerTimeFields::DrawFace(const EFI_TIME& time, Rect area) const {
  if (face_.Pixels.Empty()) return EFI_SUCCESS;
  PixelBuffer pixels = TRY(PixelBuffer::Copy(face_.Pixels));
  const ScreenLayout& layout = ActiveLayout();
  const Point center = {face_.Width() / 2, face_.Height() / 2};
  DrawClockHand(pixels, center, time.Hour % 12 * 5 + time.Minute / 12, layout.ClockHandLengths.Hour, HandColor);
  DrawClockHand(pixels, center, time.Minute, layout.ClockHandLengths.Minute, HandColor);
  DrawThinClockHand(pixels, center, time.Second, layout.ClockHandLengths.Second, SecondHandColor);
  const Point at = {area.X + (area.Width - face_.Width()) / 2, area.Y};
  return AddOneShotLayer(at, std::move(pixels), face_.HasAlpha ? Blending{.PerPixelAlpha = true} : Blending{});
}

EFI_STATUS PickerTimeFields::DrawDigits(const EFI_TIME& time) {
  const FontSize font = TimeFont();
  const int lineHeight = BodyFont().LineHeight();
  const int y = box_.Y + 4;
  const auto drawText = [&](int x, std::u16string_view text, Field field) -> Result<int> {
    const int width = GetStringPixelWidth(text, font);
    TextStyle style = {.Font = font, .Flags = TextLayoutFlags::Left, .Foreground = Cyan};
    if (field != Field::None && field == selected_) {
      style = {.Font = font, .Flags = TextLayoutFlags::Rectangle, .Foreground = SelectedText, .Background = Cyan};
    } else if (field != Field::None && field == hovered_) {
      style.Foreground = Colors::White;
    }
    TRY(CreateStringLayer({x, y, width, lineHeight}, text, style));
    if (field != Field::None) fields_[std::to_underlying(field) - 1] = {x, y, width, lineHeight};
    return width;
  };

  const TwoDigitNumberText hour(time.Hour), minute(time.Minute), second(time.Second);
  const int hourX = box_.X + ActiveLayout().TimeAreaMetrics.BoxMargin;
  const int hourWidth = TRY(drawText(hourX, hour.Text, Field::Hour));
  TRY(drawText(hourX + hourWidth + 2, u":", Field::None));
  const int minuteX = hourX + hourWidth + colonWidth_ + 4;
  const int minuteWidth = TRY(drawText(minuteX, minute.Text, Field::Minute));
  TRY(drawText(minuteX + minuteWidth + 2, u":", Field::None));
  TRY(drawText(minuteX + minuteWidth + colonWidth_ + 4, second.Text, Field::Second));
  return EFI_SUCCESS;
}

EFI_STATUS PickerTimeFields::HandleAction(EFI_TIME& time, ActionRecord& action) {
  // The arrows are for the pointer: one that it left lit must not take an Enter meant for the focused part.
  time_ = &time;
  const bool consumed =
      action.IsMouse() && (up_.HandleAction(action) == EFI_SUCCESS || down_.HandleAction(action) == EFI_SUCCESS);
  time_ = nullptr;
  if (consumed) return EFI_SUCCESS;
  if (action.IsKey()) return Focused ? HandleKey(time, action) : EFI_UNSUPPORTED;
  return action.IsMouse() ? HandleMouse(action) : EFI_UNSUPPORTED;
}

EFI_STATUS PickerTimeFields::HandleKey(EFI_TIME& time, const ActionRecord& action) {
  static constexpr Field Left[] = {Field::Hour, Field::Second, Field::Hour, Field::Minute};
  static constexpr Field Right[] = {Field::Hour, Field::Minute, Field::Second, Field::Hour};
  switch (action.Code()) {
    case ActionLeft: Select(Left[std::to_underlying(selected_)]); return EFI_SUCCESS;
    case ActionRight: Select(Right[std::to_underlying(selected_)]); return EFI_SUCCESS;
    case ActionUp: Increment(time); return EFI_SUCCESS;
    case ActionDown: Decrement(time); return EFI_SUCCESS;
    case ActionNumeric: break;
    default: return EFI_UNSUPPORTED;
  }
  if (selected_ == Field::None) return EFI_UNSUPPORTED;
  digits_[digitCount_] = action.Key.UnicodeChar;
  digits_[digitCount_ + 1] = 0;
  digitCount_ ^= 1;
  int value = 0;
  for (const char16_t* digit = digits_; *digit != 0; ++digit) value = value * 10 + (*digit - u'0');
  const int limit = selected_ == Field::Hour ? 23 : 59;
  if (value > limit) return EFI_UNSUPPORTED;
  FieldOf(time) = static_cast<uint8_t>(value);
  Changed = true;
  return EFI_SUCCESS;
}

EFI_STATUS PickerTimeFields::HandleMouse(const ActionRecord& action) {
  Field under = Field::None;
  for (const Field field : {Field::Hour, Field::Minute, Field::Second}) {
    if (action.IsMouseIn(fields_[std::to_underlying(field) - 1])) under = field;
  }
  if (under != Field::None && action.Code() == ActionMouseClick) {
    const bool changed = selected_ != under || !Focused;
    Select(under);
    Focused = true;
    return changed ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  const bool hoverChanged = std::exchange(hovered_, under) != under;
  // A click beside the fields is for the picker's buttons, even when it also ends a hover.
  return hoverChanged && action.Code() != ActionMouseClick ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace foyer
