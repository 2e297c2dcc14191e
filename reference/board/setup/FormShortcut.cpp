// A board tool's shortcut to one form set: when the variable `ShowFormSet` names a form set's GUID, the board shows
// that form set through the form browser once, before it hands the machine over.
#include "core/lib/ByteReader.h"
#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/FormBrowser2.h"
#include "platform/uefi/Hii.h"
#include "platform/uefi/HiiDatabase.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

constexpr const CHAR16* ShortcutName = u"ShowFormSet";

/// Every package list that has forms. The browser shows the top pages of the wanted form set among them.
Result<Vector<EFI_HII_HANDLE>> PackageListsWithForms() {
  auto* database = TRY(RequireProtocol<EFI_HII_DATABASE_PROTOCOL>());
  UINTN size = 0;
  EFI_STATUS status = database->ListPackageLists(database, EFI_HII_PACKAGE_FORMS, nullptr, &size, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL) return status;
  auto handles = TRY(Vector<EFI_HII_HANDLE>::WithSize(size / sizeof(EFI_HII_HANDLE)));
  TRY(database->ListPackageLists(database, EFI_HII_PACKAGE_FORMS, nullptr, &size, handles.data()));
  return handles;
}

}  // namespace

void ShowRequestedFormSet() {
  const auto stored = GetVariableAlloc(ShortcutName, BoardVariableGuid);
  if (!stored) return;
  DeleteVariable(ShortcutName, BoardVariableGuid);
  const auto formSet = ReadAt<EFI_GUID>(*stored);
  const auto handles = PackageListsWithForms();
  const auto browser = RequireProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  if (!formSet || !handles || !browser) return;
  const EFI_STATUS status =
      (*browser)->SendForm(*browser, handles->data(), handles->size(), &*formSet, 0, nullptr, nullptr);
  DebugPrint("board: SendForm: %r\n", status);
}

}  // namespace foyer::reference
