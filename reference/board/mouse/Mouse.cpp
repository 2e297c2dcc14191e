/*
 * Combines tablet reports and input from the protocol into one pointer, and answers the protocol's
 * questions about its position, wheel and gestures. All of it lives in `gMouse`: input updates the
 * state, one timer advances the gestures, and another draws the sprite, so drawing does not depend
 * on how often input arrives. `SetRange` has to come before `Attach`, which takes the screen's
 * size from the range. Input is refused until `Attach` has created the timers and started the
 * mouse.
 */
#include "reference/board/mouse/Mouse.h"

#include <algorithm>
#include <optional>

#include "core/lib/Services.h"
#include "reference/board/mouse/Sprite.h"
#include "reference/board/mouse/UsbTablet.h"

namespace foyer::reference {
namespace {

// At most 40 moves of the sprite a second, however many reports come in between.
constexpr uint64_t DrawPeriod = Milliseconds(25);

/// Input arrives in notifications, so everything here is touched at this level only.
constexpr EFI_TPL MouseLevel = TPL_NOTIFY;

struct Mouse {
  PointerPosition Minimum;
  PointerPosition Maximum;
  PointerPosition Position;
  // Adds up over the reports until `GetPosition` takes it and sets it back to zero.
  int32_t Wheel = 0;
  GestureRecognizer Gestures;
  /// Where the event that was taken last happened: the position that goes with it.
  std::optional<PointerPosition> EventPosition;

  /// The pointer stays out of sight until someone has touched the mouse.
  bool Touched = false;
  bool Running = false;
  // Set once listening has succeeded, so that later calls of `SetRange` do not register the
  // callback again.
  bool HasTablet = false;
  PointerSprite Sprite;
  Event DrawTimer;
  /// A timer of its own, since the compositor keeps restarting the other.
  Event Clock;
};

constinit Mouse gMouse;

void Draw() {
  if (gMouse.Running && gMouse.Touched) gMouse.Sprite.MoveTo(gMouse.Position);
}

EFI_STATUS SetPosition(MouseDriverProtocol* /*self*/, uint32_t x, uint32_t y) {
  const RaisedTpl level(MouseLevel);
  // Places outside the range are moved to its edge, not refused.
  gMouse.Position = {std::clamp(x, gMouse.Minimum.X, gMouse.Maximum.X),
                     std::clamp(y, gMouse.Minimum.Y, gMouse.Maximum.Y)};
  return EFI_SUCCESS;
}

EFI_STATUS Input(MouseDriverProtocol* self, uint32_t x, uint32_t y, MouseControls controls) {
  const RaisedTpl level(MouseLevel);
  if (!gMouse.Running) return EFI_NOT_STARTED;
  SetPosition(self, x, y);
  gMouse.Touched = true;
  gMouse.Wheel += controls.Wheel;
  gMouse.Gestures.Input(gMouse.Position, controls.Left, controls.Right);
  return EFI_SUCCESS;
}

/// The tablet spans the whole screen, also where the video mode shows only a part of it.
void OnTabletReport(const TabletReport& report) {
  // Half of the tablet's range on a screen with a maximum of 1023 gives 512. A value equal to the
  // full range would give 1024, which `SetPosition` cuts back to 1023.
  const auto scale = [](uint32_t value, uint32_t maximum) { return value * (maximum + 1) / TabletReport::Range; };
  // The null is the protocol pointer, which neither `Input` nor `SetPosition` reads. The wheel's
  // sign is turned round on the way.
  Input(nullptr, scale(report.X, gMouse.Maximum.X), scale(report.Y, gMouse.Maximum.Y),
        {(report.Buttons & 1) != 0, (report.Buttons & 2) != 0, static_cast<int16_t>(-report.Wheel)});
}

EFI_STATUS SetRange(MouseDriverProtocol* self, uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY) {
  if (minX > maxX || minY > maxY) return EFI_INVALID_PARAMETER;
  // While no tablet has been found, each call tries again.
  if (!gMouse.HasTablet) gMouse.HasTablet = Succeeded(ListenToTablet(OnTabletReport));
  const RaisedTpl level(MouseLevel);
  gMouse.Minimum = {minX, minY};
  gMouse.Maximum = {maxX, maxY};
  // Sets the old position once more, to bring it inside the new range.
  return SetPosition(self, gMouse.Position.X, gMouse.Position.Y);
}

EFI_STATUS Start(MouseDriverProtocol* /*self*/) {
  const RaisedTpl level(MouseLevel);
  // The draw timer exists only after `Attach`. Without it the mouse stays stopped, although the
  // call still succeeds.
  gMouse.Running = static_cast<bool>(gMouse.DrawTimer);
  Draw();
  return EFI_SUCCESS;
}

EFI_STATUS Stop(MouseDriverProtocol* /*self*/) {
  const RaisedTpl level(MouseLevel);
  gMouse.Running = false;
  gMouse.Sprite.Hide();
  return EFI_SUCCESS;
}

// Hiding and showing again forces a repaint even where the pointer has not moved, which `MoveTo`
// would otherwise skip.
EFI_STATUS Refresh(MouseDriverProtocol* self) {
  Stop(self);
  return Start(self);
}

EFI_STATUS GetPosition(MouseDriverProtocol* /*self*/, uint32_t* x, uint32_t* y, int32_t* wheel) {
  const RaisedTpl level(MouseLevel);
  // An event's place is used once. After a click at (100, 50) with the pointer now at (300, 80),
  // the first call following `GetEvent` gives (100, 50) and the next gives (300, 80).
  const PointerPosition position = std::exchange(gMouse.EventPosition, std::nullopt).value_or(gMouse.Position);
  *x = position.X;
  *y = position.Y;
  *wheel = std::exchange(gMouse.Wheel, 0);
  return EFI_SUCCESS;
}

EFI_STATUS GetEvent(MouseDriverProtocol* /*self*/, MouseEvent* event, uint32_t /*reserved*/) {
  const RaisedTpl level(MouseLevel);
  const Gesture gesture = gMouse.Gestures.Take();
  *event = gesture.Event;
  // An empty answer leaves the place of an earlier event that has not been read yet.
  if (gesture.Event != MouseEvent::None) gMouse.EventPosition = gesture.At;
  return EFI_SUCCESS;
}

EFI_STATUS Release(MouseDriverProtocol* self) {
  Stop(self);
  // The sprite lets go of the record first, because the record holds the draw timer that is closed
  // next.
  gMouse.Sprite.Detach();
  gMouse.DrawTimer.Close();
  gMouse.Clock.Close();
  gMouse.Gestures = {};
  gMouse.Wheel = 0;
  return EFI_SUCCESS;
}

EFI_STATUS Attach(MouseDriverProtocol* self, MousePointerRecord* record) {
  // Ends any earlier attachment, so a caller can attach a new screen without a release. Position
  // and `Touched` survive, and a pointer in use appears again where it was.
  Release(self);
  const auto tick = [](EFI_EVENT, void*) { gMouse.Gestures.Tick(); };
  const auto draw = [](EFI_EVENT, void*) { Draw(); };
  const uint64_t tickPeriod = Milliseconds(GestureRecognizer::TickMilliseconds);
  gMouse.Clock = TRY(CreateTimerEvent(tick, nullptr, TimerPeriodic, tickPeriod, MouseLevel));
  gMouse.DrawTimer = TRY(CreateTimerEvent(draw, nullptr, TimerPeriodic, DrawPeriod, MouseLevel));
  TRY(gMouse.Sprite.Attach(*record, gMouse.DrawTimer.Get(), gMouse.Maximum.X + 1, gMouse.Maximum.Y + 1));
  // Comes last: until this sets `Running`, the new draw timer's calls do nothing.
  return Start(self);
}

constexpr MouseDriverProtocol Protocol = {
    .Input = Input,
    .SetRange = SetRange,
    .Start = Start,
    .Stop = Stop,
    .Refresh = Refresh,
    .GetPosition = GetPosition,
    .SetPosition = SetPosition,
    .GetEvent = GetEvent,
    .Release = Release,
    .SetMode = [](MouseDriverProtocol*, uint32_t) { return EFI_SUCCESS; },
    .Attach = Attach,
};

}  // namespace

// Only publishes the protocol; the tablet and the timers wait for its callers.
EFI_STATUS StartMouse() { return InstallProtocol(Protocol).Status(); }

}  // namespace foyer::reference
