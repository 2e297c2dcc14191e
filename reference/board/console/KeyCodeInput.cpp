/*
 * Wraps each extended text input in a key code protocol on the same handle, passing its keys on
 * with shift state and a PS/2 code for Delete. ReadKey and the wait event both ask the source
 * directly, so no key is buffered here. Both also count fruitless looks, from which the idle log
 * line is made.
 */
#include "platform/protocols/KeyCodeInput.h"

#include "core/lib/Debug.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "platform/uefi/SimpleTextInputEx.h"
#include "reference/board/console/Console.h"

namespace foyer::reference {
namespace {

using TextInput = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;

constexpr uint8_t Ps2Delete = 0x53;

/// Whoever reads a key looks once more, to drop those behind it. The look after that means the key has been dealt with.
constexpr unsigned LooksUntilIdle = 2;

struct Keyboard : KeyCodeInputProtocol {
  TextInput* Source = nullptr;
  Event Waiting;
  unsigned KeysRead = 0;
  // Starts at the limit, so nothing is logged as idle before the first key.
  unsigned EmptyLooks = LooksUntilIdle;

  /// The log line lets whoever drives the machine type the next key without losing it.
  void FoundNoKey() {
    // The count stops at the limit, so the line appears once after each run of keys, at the second
    // empty look.
    if (EmptyLooks < LooksUntilIdle && ++EmptyLooks == LooksUntilIdle)
      DebugPrint("keyboard: idle after %d\n", KeysRead);
  }
};

constinit Vector<Owned<Keyboard>> gKeyboards;
constinit Event gInputArrived;

EFI_STATUS ReadKey(KeyCodeInputProtocol* self, KeyCodeRecord* record) {
  auto& keyboard = static_cast<Keyboard&>(*self);
  EFI_KEY_DATA key{};
  if (const EFI_STATUS status = keyboard.Source->ReadKeyStrokeEx(keyboard.Source, &key); Failed(status)) {
    keyboard.FoundNoKey();
    return status;
  }
  ++keyboard.KeysRead;
  keyboard.EmptyLooks = 0;
  *record = {.ScanCode = key.Key.ScanCode,
             .UnicodeChar = key.Key.UnicodeChar,
             .KeyShiftState = key.KeyState.KeyShiftState,
             .KeyToggleState = key.KeyState.KeyToggleState,
             .Ps2ScanCode = key.Key.ScanCode == SCAN_DELETE ? Ps2Delete : uint8_t{}};
  return EFI_SUCCESS;
}

// Runs when someone waits on or checks the Waiting event, and signals it if the source has a key
// ready.
void LookForKey(EFI_EVENT event, void* context) {
  auto& keyboard = *static_cast<Keyboard*>(context);
  if (gBootServices->CheckEvent(keyboard.Source->WaitForKeyEx) == EFI_SUCCESS) {
    gBootServices->SignalEvent(event);
  } else {
    keyboard.FoundNoKey();
  }
}

EFI_STATUS AddKeyboard(EFI_HANDLE handle) {
  Owned<Keyboard> keyboard = TRY(Make<Keyboard>());
  keyboard->Source = HandleProtocol<TextInput>(handle);
  // The event keeps the keyboard's address, and so does the installed protocol. Each keyboard is
  // therefore a separate allocation that stays put when the list grows.
  keyboard->Waiting = TRY(Event::Create(EVT_NOTIFY_WAIT, TPL_NOTIFY, LookForKey, keyboard.Get()));
  keyboard->ReadKey = ReadKey;
  keyboard->WaitForKey = keyboard->Waiting.Get();
  TRY(gKeyboards.Append(std::move(keyboard)));
  return InstallProtocol<KeyCodeInputProtocol>(*gKeyboards.back(), handle).Status();
}

void AddKeyboards(EFI_EVENT, void*) {
  for (EFI_HANDLE handle : LocateHandles(TextInput::Guid).ValueOr()) {
    // Runs again whenever an input arrives, so handles that already have the protocol are passed
    // over.
    if (HandleProtocol<KeyCodeInputProtocol>(handle) == nullptr) ReportIfFailed(AddKeyboard(handle));
  }
}

}  // namespace

EFI_STATUS StartKeyCodeInput() {
  gInputArrived = TRY(RegisterProtocolNotifyCallback(TextInput::Guid, AddKeyboards, nullptr));
  // The notification covers later arrivals; this first signal picks up the inputs that exist
  // already.
  gInputArrived.Signal();
  return EFI_SUCCESS;
}

}  // namespace foyer::reference
