#include "board/userdefaults/UserDefaults.h"

#include "board/userdefaults/ProfileSet.h"
#include "browser/security/Passwords.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/UserDefault.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"

namespace foyer {
namespace {

constexpr size_t ProfileNameLength = 20;
/// Stored as it stands, terminator and all.
using ProfileName = CHAR16[ProfileNameLength + 1];
static_assert(sizeof(ProfileName) == 42);

/// The variables name a profile with two digits; a number they cannot name is refused.
constexpr UINTN ProfileCount = 100;

constinit UserDefaultProtocol gUserDefaultProtocol = {SaveUserDefault, LoadUserDefault, nullptr, nullptr};

struct ProfileVariableNames {
  CHAR16 Data[16];
  CHAR16 Name[24];
};

ProfileVariableNames NamesOf(UINTN number) {
  ProfileVariableNames names;
  UnicodeSPrint(names.Data, u"KLM_USER_DEF%02d", number);
  UnicodeSPrint(names.Name, u"KLM_USER_DEF_NAME%02d", number);
  return names;
}

Result<String> StoredName(const ProfileVariableNames& names) {
  ProfileName name = {};
  TRY(ReadVariableInto(names.Name, BoardVariableGuid, MutableBytesOf(name)));
  return String::Copy(FieldText(name));
}

Result<String> AskForName(UINTN number, const ProfileVariableNames& names) {
  auto stored = StoredName(names);
  const String preset = stored ? std::move(*stored) : TRY(Format(u"User Default %d", number + 1));
  return ShowEditPopup(HiiGetString(Str::EnterProfileName), ProfileNameLength, TextEntry::Plain, preset);
}

// A profile that no longer fits is said to be refused, in its text and its title, and not reported as restored.
void ShowRestoreResult(EFI_STATUS status, std::u16string_view name) {
  const bool restored = Succeeded(status);
  const auto text = Format(HiiGetString(restored ? Str::ProfileRestored : Str::ProfileNotRestored).View(), name);
  const Str title = restored ? Str::ProfileRestoredTitle : Str::ProfileNotRestoredTitle;
  if (text) ShowMessageBoxText(HiiGetString(title), *text, MessageBoxType::Ok);
}

}  // namespace

EFI_STATUS InstallUserDefaultProtocol() {
  if (LocateProtocol<UserDefaultProtocol>() != nullptr) return EFI_SUCCESS;
  return InstallProtocol(gUserDefaultProtocol).Status();
}

EFI_STATUS SaveUserDefault(UINTN number) {
  if (number >= ProfileCount) return EFI_INVALID_PARAMETER;
  const ProfileVariableNames names = NamesOf(number);
  const String typed = TRY(AskForName(number, names));
  ProfileName name = {};
  StrCpy(name, typed);

  // The name goes last, so that a profile with a name always has its values; a write that fails is reported.
  const Buffer packed = TRY(PackUserDefaultData());
  TRY(WriteVariable(names.Data, BoardVariableGuid, PersistentRuntime, packed));
  return WriteVariable(names.Name, BoardVariableGuid, PersistentRuntime, BytesOf(name));
}

EFI_STATUS LoadUserDefault(UINTN number) {
  if (number >= ProfileCount) return EFI_INVALID_PARAMETER;
  if (!HasFullAccess()) return EFI_ACCESS_DENIED;
  const ProfileVariableNames names = NamesOf(number);
  const String name = TRY(StoredName(names));
  const Buffer packed = TRY(GetVariableAlloc(names.Data, BoardVariableGuid));
  const EFI_STATUS status = RestoreUserDefaultData(packed);
  ShowRestoreResult(status, name);
  return status;
}

}  // namespace foyer
