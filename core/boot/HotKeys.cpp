#include "core/boot/HotKeys.h"

#include "core/HookTable.h"
#include "core/Mouse.h"
#include "core/boot/BootFlow.h"
#include "core/boot/NumberedVariables.h"
#include "core/lib/Debug.h"
#include "core/lib/HiiString.h"
#include "core/lib/LoadOption.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PostImage.h"
#include "core/post/PostManager.h"
#include "core/post/PostScreen.h"
#include "core/post/PostStatus.h"
#include "platform/protocols/KeyCodeInput.h"
#include "platform/uefi/SimpleTextInputEx.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr uint32_t EitherShift = EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;
constexpr uint32_t EitherControl = EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;
constexpr uint32_t EitherAlt = EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED;
constexpr uint32_t EitherLogo = EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED;

constexpr HotKey SetupKey = {SCAN_DELETE};
constexpr HotKey SecondSetupKey = {SCAN_F2};
constexpr HotKey BootMenuKey = {SCAN_F11};
constexpr uint8_t Ps2DeleteKey = 0x53;

constexpr uint32_t SetupRequestedCode = 0x8101;
constexpr uint32_t BootOptionSupportKey = 1;

constinit Vector<KeyOption> gKeyOptions;
constinit bool gBootMenuAnnounced = false;

uint32_t ShiftStateOf(const KeyOptionHeader& option) {
  return EFI_SHIFT_STATE_VALID | (option.Shift ? EitherShift : 0) | (option.Control ? EitherControl : 0) |
         (option.Alt ? EitherAlt : 0) | (option.Logo ? EitherLogo : 0) | (option.Menu ? EFI_MENU_KEY_PRESSED : 0) |
         (option.SysReq ? EFI_SYS_REQ_PRESSED : 0);
}

const KeyOption* FindKeyOption(const HotKey& key) {
  for (const KeyOption& option : gKeyOptions) {
    if (KeyMatches(key, option.Key)) return &option;
  }
  return nullptr;
}

void RequestSetup() {
  gSetupRequested = true;
  ReportStatusCodeEx(StatusCodeType::Progress, SetupRequestedCode);
}

void RequestBootMenu() {
  if (!std::exchange(gBootMenuAnnounced, true)) PostMgrShowPostMessage(HiiGetString(Str::EnteringBootMenu).CStr());
  gPendingBootFlow = BootFlow::BootMenu;
}

void EndQuietBoot() {
  gQuietBoot = false;
  MouseSuspend();
  StopImageAnimations();
  CallQuietBootTabHook();
  DrawPostScreenLogo();
}

void ActOnKey(const KeyCodeRecord& record) {
  const HotKey key = {record.ScanCode, record.UnicodeChar, record.KeyShiftState};
  if (KeyMatches(key, SetupKey) || record.Ps2ScanCode == Ps2DeleteKey || KeyMatches(key, SecondSetupKey)) {
    RequestSetup();
  } else if (KeyMatches(key, BootMenuKey)) {
    RequestBootMenu();
  } else if (const KeyOption* option = FindKeyOption(key)) {
    SelectKeyOptionBoot(option->BootOption);
  } else if (MatchBootFlowHotkey(key)) {
    gPendingBootFlow = BootFlow::RegisteredHotKey;
  } else if (key.UnicodeChar == CHAR_TAB && key.ScanCode == SCAN_NULL && gQuietBoot) {
    EndQuietBoot();
  }
}

}  // namespace

void CheckPostHotkeys() {
  if (gSystemTable->ConIn == nullptr || gSetupRequested || gPendingBootFlow != BootFlow::Normal) return;
  auto* keyboard = HandleProtocol<KeyCodeInputProtocol>(gSystemTable->ConsoleInHandle);
  if (keyboard == nullptr) return;
  const auto read = [keyboard](KeyCodeRecord& key) {
    return Succeeded(keyboard->ReadKey(keyboard, &key)) && !key.CarriesNoKey();
  };

  KeyCodeRecord first = {};
  if (!read(first)) return;
  for (KeyCodeRecord dropped = {}; read(dropped);) continue;
  ActOnKey(first);
}

bool KeyMatches(uint32_t actual, uint32_t required) {
  for (const uint32_t pair : {EitherShift, EitherControl, EitherAlt, EitherLogo}) {
    if ((required & pair) == pair && (actual & pair) != 0) actual |= pair;
  }
  return ((actual ^ required) & ~EFI_SHIFT_STATE_VALID) == 0;
}

bool KeyMatches(const HotKey& actual, const HotKey& required) {
  return actual.ScanCode == required.ScanCode && actual.UnicodeChar == required.UnicodeChar &&
         KeyMatches(actual.ShiftState, required.ShiftState);
}

Result<KeyOption> ParseKeyOption(ByteSpan bytes) {
  ByteReader in(bytes);
  const auto option = TRY(in.Read<KeyOptionHeader>());
  HotKey key = {.ShiftState = ShiftStateOf(option)};
  for (size_t i = 0; i < option.KeyCount; ++i) {
    const auto stroke = TRY(in.Read<EFI_INPUT_KEY>());
    key.ScanCode |= stroke.ScanCode;
    key.UnicodeChar |= stroke.UnicodeChar;
  }

  const OptionVariableName name(OptionKind::Boot, option.BootOption);
  const Buffer target = TRY(GetVariableAlloc(name, EFI_GLOBAL_VARIABLE));
  uint32_t crc = 0;
  TRY(gBootServices->CalculateCrc32(target.data(), target.size(), &crc));
  if (crc == 0 || crc != option.BootOptionCrc) return EFI_CRC_ERROR;
  return KeyOption{key, option.BootOption};
}

void ReloadKeyOptions() {
  gKeyOptions.Reset();
  ForEachNumberedVariable(u"Key", [](uint16_t, ByteSpan value) {
    const auto option = ParseKeyOption(value);
    return option ? gKeyOptions.Append(*option) : EFI_SUCCESS;
  });
}

void LoadKeyOptions() {
  uint32_t attributes = 0;
  const auto support = ReadVariable<uint32_t>(u"BootOptionSupport", EFI_GLOBAL_VARIABLE, &attributes);
  WriteVariable(u"BootOptionSupport", EFI_GLOBAL_VARIABLE, support ? attributes : VolatileRuntime,
                BytesOf(support.ValueOr() | BootOptionSupportKey));
  ReloadKeyOptions();
}

}  // namespace foyer
