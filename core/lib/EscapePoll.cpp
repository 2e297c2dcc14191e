#include "core/lib/EscapePoll.h"

#include "core/lib/Services.h"
#include "platform/uefi/SimpleTextInput.h"

namespace foyer {

EscapePoll::EscapePoll(uint64_t firstLook) : due_(firstLook) {
  timer_ = CreateTimerEvent(Look, this, TimerRelative, firstLook, TPL_NOTIFY).ValueOr();
}

void EscapePoll::Look(EFI_EVENT event, void* context) {
  auto& poll = *static_cast<EscapePoll*>(context);
  poll.elapsed_ += poll.due_;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* input = gSystemTable->ConIn;
  EFI_INPUT_KEY key = {};
  if (input != nullptr && Succeeded(input->ReadKeyStroke(input, &key)) && key.ScanCode == SCAN_ESC) {
    poll.pressed_ = true;
  }
  poll.due_ = LookInterval;
  gBootServices->SetTimer(event, TimerRelative, LookInterval);
}

}  // namespace foyer
