// The right half of the date and time picker: an analog clock, and the hour, minute and second fields under it.
#pragma once

#include "graphics/FvImage.h"
#include "ui/widgets/Button.h"

namespace foyer {

/// The small arrow buttons of the picker: its month buttons and the clock face's time buttons.
inline constexpr ButtonColors PickerButtonColors = {.Outline = 0x3F3F3F,
                                                    .InnerOutline = 0x666565,
                                                    .Glyph = 0x9B9B9B,
                                                    .FillDisabled = 0,
                                                    .FillHighlighted = 0x015267,
                                                    .FillPressed = 0,
                                                    .Fill = 0x2A2A2A,
                                                    .Text = 0,
                                                    .TextHighlighted = 0};
constexpr ButtonStyle PickerArrowStyle(ShapeStyle shape) { return {.Shape = shape, .Icon = IconPlace::Center}; }

/// A point `radius` pixels from `center` towards minute `position` (0 to 59) of a clock face.
Point ClockPoint(Point center, int position, int radius);
/// A hand with an arrow head, from 5 pixels off the centre to `length`.
void DrawClockHand(Canvas canvas, Point center, int position, int length, Color color);
/// Two lines side by side, for the second hand.
void DrawThinClockHand(Canvas canvas, Point center, int position, int length, Color color);

/// Edits the hour, minute and second of a time that its owner keeps. Until the user changes one, the fields follow the
/// real-time clock.
class PickerTimeFields {
 public:
  enum class Field : uint8_t { None, Hour, Minute, Second };

  PickerTimeFields();

  /// Measures the fields of `time`, and loads the face.
  void Measure(const EFI_TIME& time);
  /// `area` is the part of the picker that the fields may use.
  EFI_STATUS Draw(EFI_TIME& time, Rect area);
  /// EFI_SUCCESS when consumed, else EFI_UNSUPPORTED.
  EFI_STATUS HandleAction(EFI_TIME& time, ActionRecord& action);

  void Increment(EFI_TIME& time) { Step(time, 1); }
  void Decrement(EFI_TIME& time) { Step(time, -1); }

  int BoxWidth() const { return boxWidth_; }

  void Select(Field field) {
    selected_ = field;
    digitCount_ = 0;
  }
  Field Selected() const { return selected_; }
  /// Back to following the real-time clock.
  void Release() {
    Focused = false;
    Changed = false;
  }

  bool Focused = false;
  /// The user has changed the time, which then stops following the clock.
  bool Changed = false;

 private:
  uint8_t& FieldOf(EFI_TIME& time) const;
  void Step(EFI_TIME& time, int by);
  EFI_STATUS HandleKey(EFI_TIME& time, const ActionRecord& action);
  EFI_STATUS HandleMouse(const ActionRecord& action);
  EFI_STATUS DrawFace(const EFI_TIME& time, Rect area) const;
  EFI_STATUS DrawDigits(const EFI_TIME& time);

  Field selected_ = Field::None;
  Field hovered_ = Field::None;
  uint8_t digitCount_ = 0;
  char16_t digits_[3] = {};
  FvImage face_;
  Rect box_;
  Rect fields_[3];
  int colonWidth_ = 0;
  int boxWidth_ = 0;
  /// Of the step in progress, which the arrow buttons' callbacks need.
  EFI_TIME* time_ = nullptr;
  UiButton up_;
  UiButton down_;
};

}  // namespace foyer
