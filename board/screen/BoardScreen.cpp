#include "board/screen/BoardScreen.h"

namespace foyer {
namespace {

constexpr unsigned TimerActionsPerRedraw = 10;

/// Stands between the loop and a screen that shows live values: every tenth timer action counts as taken, so that the
/// screen is drawn again.
class EverySecondRedraw : public UiObject {
 public:
  explicit EverySecondRedraw(UiObject& screen) : screen_(screen) {}

  EFI_STATUS Draw() override { return screen_.Draw(); }

  EFI_STATUS HandleAction(ActionRecord& action) override {
    EFI_STATUS status = screen_.HandleAction(action);
    if (status == EFI_ABORTED || !action.IsTimer()) return status;
    if (--untilRedraw_ == 0) {
      untilRedraw_ = TimerActionsPerRedraw;
      status = EFI_SUCCESS;
    }
    return status;
  }

 private:
  UiObject& screen_;
  unsigned untilRedraw_ = TimerActionsPerRedraw;
};

}  // namespace

EFI_STATUS RunBoardScreen(UiObject& screen, BoardScreenRedraw redraw, FunctionRef<bool()> finished) {
  if (redraw == BoardScreenRedraw::OnAction) return RunModal(screen, finished);
  EverySecondRedraw counted(screen);
  return RunModal(counted, finished);
}

EFI_STATUS RunBoardScreen(UiObject& screen, BoardScreenRedraw redraw) {
  return RunBoardScreen(screen, redraw, [] { return false; });
}

}  // namespace foyer
