// From keys and mouse movements to actions.
#include <deque>
#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "reference/board/mouse/Gestures.h"
#include "tests/firmware/Machine.h"
#include "ui/input/UiAction.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

TEST(ActionCodes, KeysMapOnlyWithTheirOwnModifiers) {
  // Modifiers count against keys such as Enter and Up, but Alt with a letter is still a letter.
  // Either Shift key turns Tab round. A small k has a code of its own, while a capital K is just a
  // letter.
  const std::pair<Keystroke, UiActionCode> cases[] = {
      {Key::Enter, ActionEnter},   {Ctrl(Key::Enter), ActionNone},
      {Key::Tab, ActionTab},       {Shift(Key::Tab), ActionShiftTab},
      {Key::Up, ActionUp},         {Keystroke(Key::Tab).With(EFI_RIGHT_SHIFT_PRESSED), ActionShiftTab},
      {u'+', ActionPlus},          {Shift(Key::Up), ActionNone},
      {u'=', ActionPlus},          {u'k', ActionKeyK},
      {u'K', ActionAlpha},         {Alt(u'm'), ActionAlpha},
      {u'7', ActionNumeric},       {u'[', ActionNone},
      {Key::Delete, ActionDelete}, {Key::F1, ActionNone},
  };
  for (const auto& [key, code] : cases) {
    // Without the valid bit a shift state says nothing about the modifiers, so each record has it
    // set, even when no modifier is held.
    const KeyCodeRecord record = {key.Code.ScanCode, key.Code.UnicodeChar, EFI_SHIFT_STATE_VALID | key.Modifiers};
    EXPECT_EQ(MapKeyToAction(record), code) << key.Code.ScanCode << ' ' << int{key.Code.UnicodeChar};
  }
}

TEST(ActionCodes, ButtonEventsWinOverMovementAndMovementOverHolding) {
  EXPECT_EQ(MapMouseToAction({.Moved = true, .Event = MouseEvent::Click}), ActionMouseClick);
  EXPECT_EQ(MapMouseToAction({.Moved = true, .Event = MouseEvent::Hold}), ActionMouseMove);
  EXPECT_EQ(MapMouseToAction({.Event = MouseEvent::Hold}), ActionMouseHold);
  // 77 is no named event, and there is no movement to fall back on. The mouse test below gives the
  // same event with movement, and gets a move.
  EXPECT_EQ(MapMouseToAction({.Event = MouseEvent{77}}), ActionNone);
}

TEST(UiAction, DeliversPiledUpTicksFirstAndThenOneKeyOfABurst) {
  Machine pc;
  pc.StartDriver().Run([&pc] {
    UiAction action;
    // Stall counts in microseconds, so this is 350 ms. The three ticks expected below fit a tick
    // of 100 ms, with half a tick to spare on the way to the next.
    gSystemTable->BootServices->Stall(350'000);
    for (const char16_t key : {u'a', u'b', u'c'}) pc.Keyboard.Queue(key);

    ASSERT_EQ(action.GetAction(), EFI_SUCCESS);
    EXPECT_TRUE(action.IsTimer());
    EXPECT_EQ(action.Ticks, 3U);
    action.ClearAction();
    // The second round asks again without clearing, and must get the same key, not the next of the
    // queue.
    for (int twice = 0; twice < 2; ++twice) {
      ASSERT_EQ(action.GetAction(), EFI_SUCCESS);
      EXPECT_EQ(action.Key.UnicodeChar, u'a') << "an action stays until it is cleared";
    }
    // b and c are gone along with a, so keys that pile up while the program is busy are not worked
    // off one by one later.
    EXPECT_EQ(pc.Keyboard.Queued(), 0U);

    // Without this the pending a would be handed out again, and F12 would not be looked at.
    action.ClearAction();
    pc.Keyboard.Queue(Key::F12);
    EXPECT_EQ(action.GetAction(), EFI_UNSUPPORTED) << "no loop ever sees F12";
    EXPECT_FALSE(action.IsKey());
  });
  // An ASSERT in the lambda leaves only the lambda, so this check is made even after one has
  // failed.
  EXPECT_TRUE(pc.HasReturned());
}

// This stands outside ScriptedMouse because a nested type's default values cannot be used for a
// static member before the enclosing class is complete.
struct MouseReading {
  uint32_t X = 0;
  uint32_t Y = 0;
  int32_t Wheel = 0;
  MouseEvent Event = MouseEvent::None;
};

/// A mouse driver that reports whatever the test has queued, a reading at a time, and then stays still.
class ScriptedMouse {
 public:
  using Reading = MouseReading;

  static void Install() { ASSERT_TRUE(InstallProtocol(protocol)); }
  static void Queue(Reading reading) { queued.push_back(reading); }

 private:
  static EFI_STATUS Ignore(MouseDriverProtocol* /*self*/) { return EFI_SUCCESS; }

  // The protocol's functions are plain pointers without a context, so the state is static and
  // shared by the whole program. A reading that one test leaves in the queue would turn up in the
  // next.
  static inline std::deque<Reading> queued;
  // The place stays until the next reading, as that of a mouse at rest does. The wheel is a
  // movement, so GetPosition hands it out once and sets it to 0.
  static inline Reading now;
  static inline MouseDriverProtocol protocol = {
      .SetRange = [](MouseDriverProtocol*, uint32_t, uint32_t, uint32_t, uint32_t) { return EFI_SUCCESS; },
      .Start = Ignore,
      .Stop = Ignore,
      .Refresh = Ignore,
      .GetPosition =
          [](MouseDriverProtocol*, uint32_t* x, uint32_t* y, int32_t* wheel) {
            *x = now.X;
            *y = now.Y;
            *wheel = std::exchange(now.Wheel, 0);
            return EFI_SUCCESS;
          },
      .SetPosition = [](MouseDriverProtocol*, uint32_t, uint32_t) { return EFI_SUCCESS; },
      .GetEvent =
          [](MouseDriverProtocol*, MouseEvent* event, uint32_t) {
            // With nothing queued the last place stands and only the event is taken back, so a
            // click is not reported twice.
            now.Event = MouseEvent::None;
            // Readings move on here and not in GetPosition. A caller has to ask for the event
            // first, or it gets the place of the reading before.
            if (!queued.empty()) now = queued.front(), queued.pop_front();
            *event = now.Event;
            return EFI_SUCCESS;
          },
      .Release = Ignore,
      .SetMode = [](MouseDriverProtocol*, uint32_t) { return EFI_SUCCESS; },
      .Attach = [](MouseDriverProtocol*, MousePointerRecord*) { return EFI_SUCCESS; },
  };
};

TEST(Mouse, ReadingsOfAnyDriverStayWithinReach) {
  Machine pc;
  // The machine's own mouse driver is left out and the scripted one installed before the entry
  // point runs, so it is there when MouseInit looks for a driver.
  pc.Without("Mouse").BeforeEntry(ScriptedMouse::Install).StartDriver().Run([] {
    MouseInit();
    ASSERT_NE(gMouseDriver, nullptr);
    MouseRecord mouse;
    // Cut to 16 bits, the first value would be -1 and 70'000 would be 4464, both of them wrong
    // places. The wheel's value does not fit into its 8 bits either, and ends at -128.
    ScriptedMouse::Queue({0xFFFF'FFFF, 70'000, INT32_MIN, MouseEvent{77}});
    ASSERT_EQ(MouseGetPosition(mouse), EFI_SUCCESS);
    EXPECT_TRUE(mouse.Moved);
    EXPECT_EQ(mouse.Position, Point(INT16_MAX, INT16_MAX)) << "held at the edge, not wrapped round onto the screen";
    EXPECT_EQ(mouse.Wheel, INT8_MIN);
    EXPECT_EQ(MapMouseToAction(mouse), ActionMouseMove);

    // Nothing is queued now, so the driver reports the same far-off place again. That must not
    // count as movement, though it was cut down on the way.
    ASSERT_EQ(MouseGetPosition(mouse), EFI_SUCCESS);
    EXPECT_FALSE(mouse.Moved);
    EXPECT_EQ(mouse.Wheel, 0);
    EXPECT_EQ(mouse.Event, MouseEvent::None);
  });
  EXPECT_TRUE(pc.HasReturned());
}

class Gestures : public testing::Test {
 protected:
  // The release is one pixel beside the press, which must still make a click and not a drag.
  void Tap(uint32_t x) {
    mouse_.Input({x, 0}, true, false);
    mouse_.Input({x + 1, 0}, false, false);
  }

  // Time passes for the recognizer only by ticks, so it is rounded up to whole ones. Inputs
  // without a Wait between them come at the same moment.
  void Wait(uint32_t milliseconds) {
    for (uint32_t time = 0; time < milliseconds; time += mouse_.TickMilliseconds) mouse_.Tick();
  }

  // Taking empties the queue up to the first None, so a second call returns only what has happened
  // since.
  std::vector<std::pair<MouseEvent, uint32_t>> Taken() {
    std::vector<std::pair<MouseEvent, uint32_t>> taken;
    for (auto next = mouse_.Take(); next.Event != MouseEvent::None; next = mouse_.Take()) {
      taken.emplace_back(next.Event, next.At.X);
    }
    return taken;
  }

  reference::GestureRecognizer mouse_;
};

TEST_F(Gestures, ADoubleClickIsQuickAndOnOneSpot) {
  using enum MouseEvent;
  // The second tap is one pixel off and still makes a double click. The third starts afresh, for a
  // pair is used up once it has been reported. The fourth is too far away, and the fifth is on the
  // same spot but 400 ms later.
  for (const uint32_t x : {10, 11, 11, 50}) Tap(x);
  Wait(400);
  Tap(50);
  EXPECT_THAT(Taken(), ElementsAre(std::pair(Click, 10), std::pair(DoubleClick, 11), std::pair(Click, 11),
                                   std::pair(Click, 50), std::pair(Click, 50)));
}

TEST_F(Gestures, ADragKeepsItsStartAndItsLatestPlace) {
  // Twenty readings go in before anything is taken. The start stays as an entry of its own, while
  // the later places are merged into one that ends up at 200.
  for (uint32_t x = 10; x <= 200; x += 10) mouse_.Input({x, 0}, true, false);
  mouse_.Input({200, 0}, false, false);
  using enum MouseEvent;
  EXPECT_THAT(Taken(), ElementsAre(std::pair(Drag, 10), std::pair(Drag, 200), std::pair(Drop, 200)));
}

TEST_F(Gestures, HoldingRepeatsWithoutPilingUp) {
  mouse_.Input({10, 0}, true, false);
  // Nobody takes events during these five seconds, so a Hold that is still waiting has to stand
  // for all the repeats. The release must come through behind it.
  Wait(5000);
  mouse_.Input({10, 0}, false, false);
  EXPECT_THAT(Taken(), ElementsAre(std::pair(MouseEvent::Hold, 10), std::pair(MouseEvent::HoldEnd, 10)));
}

}  // namespace
}  // namespace foyer::test
