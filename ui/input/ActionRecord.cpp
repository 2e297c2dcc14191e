#include "ui/input/ActionRecord.h"

#include "core/HookTable.h"

namespace foyer {

UiActionCode ActionRecord::Code() const {
  if (IsKey()) return CallKeyToActionHook(Key);
  return IsMouse() ? CallMouseToActionHook(Mouse) : ActionNone;
}

}  // namespace foyer
