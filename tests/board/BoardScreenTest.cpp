// The loop and the layout choice that every board screen shares.
#include <gmock/gmock.h>

#include "board/screen/BoardScreen.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

/// Takes no action but Esc, which closes it.
class CountingScreen : public UiObject {
 public:
  EFI_STATUS Draw() override {
    ++Draws;
    return EFI_SUCCESS;
  }
  // EFI_ABORTED ends the loop, and RunBoardScreen is expected to hand it on as EFI_SUCCESS. Any
  // other key or action is refused, so a redraw counted below cannot stem from an action that this
  // screen took.
  EFI_STATUS HandleAction(ActionRecord& action) override {
    return action.IsKey() && action.Key.ScanCode == SCAN_ESC ? EFI_ABORTED : EFI_UNSUPPORTED;
  }
  int Draws = 0;
};

TEST(BoardScreen, IsDrawnOnceUnlessItShowsLiveValues) {
  for (const BoardScreenRedraw redraw : {BoardScreenRedraw::OnAction, BoardScreenRedraw::EverySecond}) {
    Machine pc;
    pc.EnterSetup();
    CountingScreen screen;
    EFI_STATUS status = EFI_NOT_STARTED;
    // The status starts as EFI_NOT_STARTED, so the check for EFI_SUCCESS also proves that the loop
    // came back. The 3.05 seconds hold the redraws at 1, 2 and 3 seconds with a little to spare: 1
    // + 3 = 4.
    pc.Run([&] { status = RunBoardScreen(screen, redraw); }).Press(Key::Down, 3).Wait(3.05);
    if (redraw == BoardScreenRedraw::OnAction) {
      EXPECT_EQ(screen.Draws, 1);
    } else {
      EXPECT_EQ(screen.Draws, 4) << "once at the start and once a second";
    }
    pc.Press(Key::Esc);
    EXPECT_EQ(status, EFI_SUCCESS);
  }
}

TEST(BoardScreen, TakesTheWideLayoutInBoth1920ModesAndTheOtherInAnyOther) {
  struct Layout {
    uint32_t Width;
    uint32_t Height;
  };
  constexpr Layout small = {1024, 768};
  constexpr Layout wide = {1920, 1080};
  const std::pair<Resolution, const Layout*> cases[] = {{{1024, 768}, &small},
                                                        {{1920, 1080}, &wide},
                                                        {{1920, 1200}, &wide},
                                                        {{1280, 1024}, &small},
                                                        {{800, 600}, &small}};
  for (const auto& [size, expected] : cases) {
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    // One mode is left, so the choice rests on the size under test.
    pc.Display.Modes.resize(1);
    pc.EnterSetup();
    const Layout* chosen = nullptr;
    pc.Run([&] { chosen = &ChooseBoardLayout(small, wide); });
    // Addresses are compared, not sizes: ChooseBoardLayout gives back a reference to one of its
    // two arguments.
    EXPECT_EQ(chosen, expected) << size.Width << "x" << size.Height;
  }
}

}  // namespace
}  // namespace foyer::test
