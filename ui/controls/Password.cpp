#include "ui/controls/Password.h"

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/security/DiskSecurity.h"
#include "browser/security/Passwords.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupScreen.h"
#include "core/lib/ByteReader.h"
#include "graphics/screen/Screen.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"

namespace foyer {
namespace {

EFI_STATUS Refuse(Str reason) {
  ShowMessageByTokens(Str::Error, reason);
  return EFI_ACCESS_DENIED;
}

size_t FieldSize(const ControlRecord& question) { return GetQuestionMaximum(question.Opcode) * sizeof(char16_t); }

HddPasswordType DiskPasswordType(const ControlRecord& question) {
  return GetQuestionVarOffset(question) == HddMasterPasswordOffset ? HddPasswordType::Master : HddPasswordType::User;
}

bool GuardsDisk(const HddSecurityState& disk, HddPasswordType type) {
  return disk.Enabled != 0 && (type == HddPasswordType::Master || disk.UserPasswordSet != 0);
}

}  // namespace

/// Wiped on every way out.
class UiPassword::TypedPassword {
 public:
  ~TypedPassword() { Text.WipeAndFree(); }

  String Text;
};

EFI_STATUS UiPassword::Draw() { return IsShown() ? DrawPrompt(IsGrayedOut()) : EFI_UNSUPPORTED; }

EFI_STATUS UiPassword::HandleAction(ActionRecord& action) {
  const UiActionCode code = action.CodeIn({Bounds.X, Bounds.Y, ActiveLayout().PromptWidth, Bounds.Height});
  if (IsReadOnly() || (code != ActionEnter && code != ActionMouseClick)) return EFI_UNSUPPORTED;
  // The row has taken the key whatever the dialogue came to: a refused or abandoned change passing on its status
  // would hand the same Enter or click on to the page behind it.
  Change();
  return EFI_SUCCESS;
}

bool UiPassword::IsDiskPassword() const { return Record.VariableIndex == FixedVariable::HddSecurityState; }

EFI_STATUS UiPassword::Ask(Str prompt, TypedPassword& typed, Length length) const {
  // One character past the maximum is taken where the text becomes the password, so that one that is too long is
  // refused rather than cut short unseen.
  const size_t longest = GetQuestionMaximum(Record.Opcode) + (length == Length::CheckedAfter ? 1 : 0);
  typed.Text = TRY(ShowEditPopup(HiiGetString(prompt), longest, TextEntry::Password));
  if (IsEncodedPassword(Record)) {
    for (char16_t& character : typed.Text) character = ToUpper(character);
  }
  return EFI_SUCCESS;
}

Result<Buffer> UiPassword::StoredForm(std::u16string_view password) const {
  if (IsEncodedPassword(Record)) return EncodePassword(password, FieldSize(Record));
  Buffer padded = TRY(Buffer::WithSize(FieldSize(Record)));
  CopyBytes(padded, ContentBytes(password));
  return padded;
}

bool UiPassword::Matches(std::u16string_view password) const {
  Buffer typed = StoredForm(password).ValueOr();
  Buffer stored = Buffer::WithSize(FieldSize(Record)).ValueOr();
  const bool same = !stored.empty() &&
                    Succeeded(GetCachedField(Record.VariableIndex, GetQuestionVarOffset(Record), stored)) &&
                    SameBytes(typed, stored);
  Wipe(typed);
  Wipe(stored);
  return same;
}

EFI_STATUS UiPassword::Change() {
  TRY(CheckCurrent());
  TypedPassword password;
  TRY(AskForNew(password));
  RequestPageRedraw();
  return IsDiskPassword() ? SendToDisk(password.Text) : Store(password.Text);
}

EFI_STATUS UiPassword::CheckCurrent() const {
  const Result<HddSecurityState> disk =
      IsDiskPassword() ? ReadAt<HddSecurityState>(gValueCache.Entry(Record.VariableIndex)) : EFI_NOT_FOUND;
  const HddPasswordType type = DiskPasswordType(Record);
  if (!(disk ? GuardsDisk(*disk, type) : IsPasswordSet(Record))) return EFI_SUCCESS;

  TypedPassword current;
  TRY(Ask(Str::EnterCurrentPassword, current));
  const bool right = disk ? Succeeded(HddUnlock(current.Text, gSelectedHddIndex, type)) : Matches(current.Text);
  return right ? EFI_SUCCESS : Refuse(Str::InvalidPassword);
}

EFI_STATUS UiPassword::AskForNew(TypedPassword& password) const {
  TRY(Ask(Str::CreateNewPassword, password, Length::CheckedAfter));
  // An empty text clears the password.
  const size_t length = password.Text.size();
  if (length != 0 && (length < GetQuestionMinimum(Record.Opcode) || length > GetQuestionMaximum(Record.Opcode))) {
    return Refuse(Str::InvalidInputRange);
  }
  TypedPassword repeated;
  TRY(Ask(Str::ConfirmNewPassword, repeated, Length::CheckedAfter));
  return repeated.Text == password.Text.View() ? EFI_SUCCESS : Refuse(Str::InvalidPassword);
}

EFI_STATUS UiPassword::Store(std::u16string_view password) {
  Buffer value = TRY(StoredForm(password));
  const Finally wipe([&] { Wipe(value); });
  if (IsInteractive()) TRY(SetPendingPassword(password));
  CommitValue(value);
  return EFI_SUCCESS;
}

EFI_STATUS UiPassword::SendToDisk(std::u16string_view password) {
  const EFI_STATUS taken = HddSetPassword(gSelectedHddIndex, password, DiskPasswordType(Record));
  RefreshHddSecurityVariable(gSelectedHddIndex);
  if (taken == EFI_UNSUPPORTED) return taken;
  if (Failed(taken)) return Refuse(Str::DiskRefusedPassword);
  if (Has(Record.Flags, ControlFlags::ResetRequired)) gResetAtExit = true;
  if (!IsInteractive()) return EFI_SUCCESS;
  TRY(SetPendingPassword(password));
  SnapshotControlValue(&Record);
  return InvokeControlCallback(Record, EFI_BROWSER_ACTION_CHANGED);
}

}  // namespace foyer
