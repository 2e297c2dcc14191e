/*
 * Simulates a keyboard behind the simple and the extended text input protocols, which share one
 * buffer of keys. Queue adds a key with the current lock state and runs the matching notifications
 * at once; readers of either protocol then take the keys out, oldest first. Waiting goes through
 * two events whose check signals them while the buffer holds a key. Connect has to fill the
 * protocol tables and create these events before a client can use them.
 */
#include "tests/firmware/devices/Keyboard.h"

#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Runner.h"

namespace foyer::test {
namespace {

/// A state of 0 in a registration stands for any state.
bool Matches(const EFI_KEY_DATA& wanted, const EFI_KEY_DATA& key) {
  // States are compared whole, not bit by bit: a registration for left Shift does not match a key
  // with left Shift and left Ctrl. Since Queue sets the valid bits in each key, a state other than
  // 0 needs them too.
  const auto [shift, toggle] = wanted.KeyState;
  return wanted.Key == key.Key && (shift == 0 || shift == key.KeyState.KeyShiftState) &&
         (toggle == 0 || toggle == key.KeyState.KeyToggleState);
}

template <typename Protocol>
EFI_STATUS Reset(Protocol*, BOOLEAN) {
  The<Keyboard>().Flush();
  return EFI_SUCCESS;
}

}  // namespace

void Keyboard::Connect(EFI_SYSTEM_TABLE& table) {
  simple_ = {Reset, Service<&Keyboard::ReadKeyStroke>};
  extended_ = {
      .Reset = Reset,
      .ReadKeyStrokeEx = Service<&Keyboard::ReadKeyStrokeEx>,
      .SetState = Service<&Keyboard::SetState>,
      .RegisterKeyNotify = Service<&Keyboard::RegisterKeyNotify>,
      .UnregisterKeyNotify = Service<&Keyboard::UnregisterKeyNotify>,
  };
  for (EFI_EVENT* event : {&simple_.WaitForKey, &extended_.WaitForKeyEx}) {
    The<Events>().CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, Service<&Keyboard::CheckForKey>, nullptr, event);
  }
  table.ConsoleInHandle = The<Handles>().Install(nullptr, simple_);
  // The extended protocol goes onto the same handle, so without one there is nothing to add it to.
  if (table.ConsoleInHandle == nullptr) return;
  table.ConIn = &simple_;
  The<Handles>().Install(table.ConsoleInHandle, extended_);
}

void Keyboard::PowerOff() { notifications_.clear(); }

void Keyboard::Queue(Keystroke key) {
  EFI_KEY_DATA data{key.Code,
                    {EFI_SHIFT_STATE_VALID | key.Modifiers, static_cast<uint8_t>(EFI_TOGGLE_STATE_VALID | Locks)}};
  buffer_.push_back(data);
  // Walks a copy, so that a notification may register or unregister others without upsetting the
  // loop.
  for (const Notification& notification : std::list(notifications_)) {
    if (!Matches(notification.Key, data)) continue;
    // At least TPL_CALLBACK, but not below the current level, since RaiseTpl must not lower it.
    const EFI_TPL level = The<Events>().RaiseTpl(std::max(TPL_CALLBACK, The<Events>().Level()));
    notification.Notify(&data);
    The<Events>().RestoreTpl(level);
  }
}

void Keyboard::CheckForKey(EFI_EVENT event, void*) {
  if (buffer_.empty()) {
    The<Events>().InputPolled();
  } else {
    The<Events>().SignalEvent(event);
  }
}

EFI_STATUS Keyboard::ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* key) {
  EFI_KEY_DATA data{};
  const EFI_STATUS status = ReadKeyStrokeEx(&extended_, &data);
  if (Succeeded(status)) *key = data.Key;
  return status;
}

EFI_STATUS Keyboard::ReadKeyStrokeEx(Extended*, EFI_KEY_DATA* key) {
  if (key == nullptr) return EFI_INVALID_PARAMETER;
  // Even without a key the caller learns the state of the locks.
  if (buffer_.empty()) {
    *key = {{}, {EFI_SHIFT_STATE_VALID, static_cast<uint8_t>(EFI_TOGGLE_STATE_VALID | Locks)}};
    The<Events>().InputPolled();
    return EFI_NOT_READY;
  }
  *key = buffer_.front();
  buffer_.pop_front();
  The<Runner>().NoteInput();
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::SetState(Extended*, const uint8_t* toggleState) {
  if (toggleState == nullptr) return EFI_INVALID_PARAMETER;
  if (!(*toggleState & EFI_TOGGLE_STATE_VALID)) return EFI_UNSUPPORTED;
  // The valid bit is not stored, as it is added whenever a state is reported. Keys already in the
  // buffer keep their old state.
  Locks = *toggleState & (EFI_SCROLL_LOCK_ACTIVE | EFI_NUM_LOCK_ACTIVE | EFI_CAPS_LOCK_ACTIVE);
  return EFI_SUCCESS;
}

// The registration is the address of the list element, which stays the same while other elements
// come and go.
EFI_STATUS Keyboard::RegisterKeyNotify(Extended*, const EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION notify,
                                       void** registration) {
  if (key == nullptr || notify == nullptr || registration == nullptr) return EFI_INVALID_PARAMETER;
  *registration = &notifications_.emplace_back(*key, notify);
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::UnregisterKeyNotify(Extended*, void* registration) {
  return notifications_.remove_if([registration](const Notification& each) { return &each == registration; }) != 0
             ? EFI_SUCCESS
             : EFI_INVALID_PARAMETER;
}

}  // namespace foyer::test
