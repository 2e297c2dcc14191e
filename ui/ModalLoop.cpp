#include "ui/ModalLoop.h"

#include "graphics/screen/Screen.h"
#include "ui/application/Application.h"
#include "ui/input/UiAction.h"

namespace foyer {
namespace {

constexpr uint32_t TicksPerSecond = 10;

void Flush(PageClock clock) {
  const DrawingGuard guard;
  if (clock == PageClock::Running) UiFrameRefreshClock();
  UpdateScreen();
}

EFI_STATUS Show(UiObject& screen, PageClock clock) {
  const DrawingGuard guard;
  TRY(screen.Draw());
  Flush(clock);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS RunModal(UiObject& screen, FunctionRef<bool()> finished, PageClock clock) {
  UiAction action;
  uint32_t ticks = 0;
  for (bool changed = true; !finished(); action.ClearAction()) {
    if (std::exchange(changed, false)) TRY(Show(screen, clock));
    if (action.GetAction() != EFI_SUCCESS) continue;

    if (action.IsTimer()) ticks += action.Ticks;
    const EFI_STATUS status = screen.HandleAction(action);
    if (status == EFI_ABORTED) break;
    changed = status == EFI_SUCCESS;

    if (ticks < TicksPerSecond) continue;
    ticks = 0;
    if (!changed) Flush(clock);
  }
  return EFI_SUCCESS;
}

EFI_STATUS RunModal(UiObject& screen, PageClock clock) {
  return RunModal(screen, [] { return false; }, clock);
}

}  // namespace foyer
