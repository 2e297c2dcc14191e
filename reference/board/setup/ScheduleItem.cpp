// The Tools tab's item that opens the internet-access schedule, which keeps its hours in `KelmarTimerSmiData`.
#include "core/lib/Services.h"
#include "platform/protocols/GwtSchedule.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

EFI_STATUS OpenSchedule() {
  const auto* schedule = TRY(RequireProtocol<GwtScheduleProtocol>());
  return schedule->ShowGwtScheduleDialog(0);
}

}  // namespace

EFI_STATUS StartScheduleItem() { return OnQuestion(BoardQuestion::GwtSchedule, OpenSchedule); }

}  // namespace foyer::reference
