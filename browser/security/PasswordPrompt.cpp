// Asking for the password at power-on and at the first entry to setup.
#include "browser/security/Passwords.h"
#include "browser/security/PostPrompt.h"
#include "browser/security/UsbKey.h"
#include "core/HookTable.h"
#include "core/boot/BootFlow.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Debug.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/TextScreen.h"
#include "platform/SetupSignals.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/SimpleTextInput.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"

namespace foyer {
namespace {

constexpr size_t MaxLength = sizeof(PasswordField) / sizeof(CHAR16);
constexpr int Tries = 3;

constexpr uint32_t WaitingForPasswordCode = 0x03051006;
constexpr uint32_t InvalidPasswordCode = 0x03051001;

/// What entering nothing gives while there is no user password.
enum class EmptyEntry : bool { Refused, GivesUserAccess };

/// A field may hold its password encoded, or plain in upper case.
bool Matches(std::u16string_view typed, const PasswordField& field) {
  CHAR16 entry[MaxLength];
  StrnCopyPadded(entry, typed);
  for (CHAR16& character : entry) character = ToUpper(character);
  bool matches = SameBytes(BytesOf(entry), BytesOf(field));
  CallEncodePasswordHook(entry);
  matches |= SameBytes(BytesOf(entry), BytesOf(field));
  Wipe(MutableBytesOf(entry));
  return matches;
}

/// Both the fields and whether they count come from one reading, so that a failed one cannot make an empty field count.
AccessLevel LevelFor(std::u16string_view typed, EmptyEntry emptyEntry) {
  const auto read = ReadPasswords();
  if (!read) return AccessLevel::Undecided;
  const BrowserSettings& settings = *read;
  const InstalledPasswords installed = InstalledIn(settings);
  if (installed.Administrator && Matches(typed, settings.AdminPassword)) return AccessLevel::Administrator;
  const bool isUser = installed.User ? Matches(typed, settings.UserPassword)
                                     : typed.empty() && emptyEntry == EmptyEntry::GivesUserAccess;
  if (!isUser) return AccessLevel::Undecided;
  return installed.Administrator ? AccessLevel::User : AccessLevel::Administrator;
}

AccessLevel AskUntilAccepted(EmptyEntry emptyEntry) {
  for (int attempt = 0; attempt < Tries; ++attempt) {
    if (attempt > 0) ShowMessageByTokens(Str::InvalidPassword, Str::PressEnterToRetry);
    auto typed = ShowEditPopup(HiiGetString(Str::EnterPassword), MaxLength, TextEntry::Password);
    if (!typed) break;
    const AccessLevel level = LevelFor(*typed, emptyEntry);
    typed->WipeAndFree();
    if (level != AccessLevel::Undecided) return level;
  }
  return AccessLevel::Undecided;
}

void Refuse() {
  SignalProtocolEvent(InvalidPasswordGuid);
  ReportStatusCodeEx(StatusCodeType::Error, InvalidPasswordCode);
  ShowMessageByTokens(Str::InvalidPassword, Str::SystemStop, MessageBoxType::TextOnly);
}

void Admit(AccessLevel level) {
  ClearPostScreen(NormalText);
  FlushScreenBuffer();
  SetSystemAccess(level);
  SignalProtocolEvent(level == AccessLevel::Administrator ? AdminPasswordValidGuid : UserPasswordValidGuid);
}

bool CheckPasswordAtPost(EmptyEntry emptyEntry) {
  SignalProtocolEvent(PasswordPromptEnterGuid);
  ReportStatusCodeEx(StatusCodeType::Progress, WaitingForPasswordCode);
  AccessLevel level = AccessLevel::Undecided;
  RunPostPrompt([&] {
    level = AskUntilAccepted(emptyEntry);
    level == AccessLevel::Undecided ? Refuse() : Admit(level);
    // Those who listen for the end may still draw on the prompt's screen.
    SignalProtocolEvent(PasswordPromptExitGuid);
  });
  return level != AccessLevel::Undecided;
}

[[noreturn]] void StopSystem() {
  const ApplicationTpl level;
  for (;;) {
    EFI_SIMPLE_TEXT_INPUT_PROTOCOL* keyboard = gSystemTable->ConIn;
    if (keyboard == nullptr) {
      gBootServices->Stall(1'000'000);
      continue;
    }
    UINTN index = 0;
    EFI_INPUT_KEY key;
    gBootServices->WaitForEvent(1, &keyboard->WaitForKey, &index);
    keyboard->ReadKeyStroke(keyboard, &key);
  }
}

void RequirePassword(EmptyEntry emptyEntry) {
  if (!CheckPasswordAtPost(emptyEntry)) StopSystem();
}

bool SettingsAskForPassword(bool enteringSetup) {
  const Buffer setup = GetVariableAlloc(SetupVariableName, SetupVariableGuid).ValueOr();
  const auto mode = ReadAt<PasswordCheckMode>(setup, offsetof(SetupVariable, PasswordCheck)).ValueOr();
  return mode == PasswordCheckMode::Always || (mode == PasswordCheckMode::Setup && enteringSetup);
}

}  // namespace

void CheckBootPassword(bool forceAsk) {
  if (gAccessLevel != AccessLevel::Undecided || !GetPasswordInstalledState().Any()) return;
  if (!forceAsk && !SettingsAskForPassword(gSetupRequested)) return;
  if (IsUsbKeyPresent()) {
    SetSystemAccess(AccessLevel::Administrator);
  } else {
    RequirePassword(EmptyEntry::Refused);
  }
}

void PromptSetupPassword() {
  // Another driver's forms can be shown before the hand-over has checked, and the level given here lasts.
  if (SettingsAskForPassword(true)) CheckBootPassword(true);
  if (gAccessLevel != AccessLevel::Undecided) return;
  if (GetPasswordInstalledState().Administrator) {
    RequirePassword(EmptyEntry::GivesUserAccess);
  } else {
    SetSystemAccess(AccessLevel::Administrator);
  }
}

}  // namespace foyer
