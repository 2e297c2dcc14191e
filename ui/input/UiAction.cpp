#include "ui/input/UiAction.h"

#include "core/lib/Services.h"
#include "core/post/PostScreen.h"
#include "graphics/screen/Screen.h"
#include "platform/uefi/SimpleTextInput.h"
#include "ui/application/Application.h"

namespace foyer {
namespace {

constexpr uint64_t TickPeriod = Milliseconds(100);
constexpr uint64_t KeyWait = Milliseconds(50);

void CountTick(EFI_EVENT /*timer*/, void* count) { ++*static_cast<uint32_t*>(count); }

Result<KeyCodeRecord> ReadKey(KeyCodeInputProtocol& input) {
  KeyCodeRecord key = {};
  TRY(input.ReadKey(&input, &key));
  if (key.CarriesNoKey()) return EFI_NOT_READY;
  return key;
}

}  // namespace

Result<KeyCodeRecord> WaitForKeyCode() {
  auto* input = HandleProtocol<KeyCodeInputProtocol>(gSystemTable->ConsoleInHandle);
  if (input == nullptr) return EFI_UNSUPPORTED;

  // Without a timer, or at a priority that may not wait, this comes down to a poll.
  if (const auto timer = CreateTimerEvent(nullptr, nullptr, TimerRelative, KeyWait)) {
    EFI_EVENT events[] = {input->WaitForKey, timer->Get()};
    UINTN signalled = 0;
    const EFI_STATUS waited = gBootServices->WaitForEvent(std::size(events), events, &signalled);
    if (Succeeded(waited) && events[signalled] == timer->Get()) return EFI_NOT_READY;
  }

  const KeyCodeRecord first = TRY(ReadKey(*input));
  while (ReadKey(*input)) continue;
  return first;
}

UiAction::UiAction()
    : timer_(CreateTimerEvent(CountTick, &tickCount_, TimerPeriodic, TickPeriod).ValueOr()),
      ownsKeyboard_(gHotkeyTimerPaused, true) {
  // So that the first report does not count as a move.
  MouseGetPosition(Mouse);
}

EFI_STATUS UiAction::GetAction() {
  if (Kind != UiActionKind::None) return EFI_SUCCESS;

  Ticks = __atomic_exchange_n(&tickCount_, 0, __ATOMIC_RELAXED);
  if (Ticks > 0) {
    Kind = UiActionKind::Timer;
    return EFI_SUCCESS;
  }

  const auto key = WaitForKeyCode();
  if (!key) return ReadMouse();
  Key = *key;
  return TakeKey();
}

EFI_STATUS UiAction::TakeKey() {
  Kind = UiActionKind::Key;
  if (Key.ScanCode != SCAN_F12) return EFI_SUCCESS;
  if (gUiApplication != nullptr) gUiApplication->HandleAction(*this);
  ClearAction();
  return EFI_UNSUPPORTED;
}

EFI_STATUS UiAction::ReadMouse() {
  TRY(MouseGetPosition(Mouse));
  FollowPointer();
  if (Mouse.Event == MouseEvent::None && !Mouse.Moved && Mouse.Wheel == 0) return EFI_UNSUPPORTED;
  Kind = UiActionKind::Mouse;
  return EFI_SUCCESS;
}

}  // namespace foyer
