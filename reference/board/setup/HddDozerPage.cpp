// The board's driver behind the disk power switch's page: the password when the page opens and the one that its row
// sets, the detection pass, and the rows that show what the last pass found.
#include <algorithm>

#include "core/lib/Debug.h"
#include "core/lib/HiiString.h"
#include "core/lib/Language.h"
#include "core/lib/PasswordCode.h"
#include "core/lib/Print.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "forms/SetupTokens.h"
#include "platform/protocols/HddDozer.h"
#include "platform/uefi/Ifr.h"
#include "reference/board/Board.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

constexpr EFI_STRING_ID RowTokens[] = {SetupToken::HddDozerPort0, SetupToken::HddDozerPort1};
static_assert(std::size(RowTokens) == std::size(HddDozerData{}.Ports));

/// "1. SATA3_1: Heron HD 2TB", or "1. None found" in the language.
Result<String> RowText(const HddDozerPortRecord& port, size_t row, std::string_view language) {
  if (port.PortName[0] == 0) {
    return Format(u"%d. %s", row + 1, HiiGetString(gSetupFormsHandle, SetupToken::HddDozerNone, language).View());
  }
  return Format(u"%d. %a: %a", row + 1, FieldText(port.PortName), FieldText(port.Model));
}

/// Rewrites the rows in every language of the form set.
void ShowPorts() {
  const HddDozerData found = ReadVariable<HddDozerData>(HddDozerDataName, BoardVariableGuid).ValueOr({});
  const AsciiString languages = GetHiiSupportedLanguages(gSetupFormsHandle).ValueOr();
  for (std::string_view rest = languages; !rest.empty();) {
    const std::string_view language = NextLanguage(rest);
    for (size_t row = 0; row < std::size(RowTokens); ++row) {
      if (const auto text = RowText(found.Ports[row], row, language)) {
        HiiSetStringForLanguage(gSetupFormsHandle, RowTokens[row], language, text->CStr());
      }
    }
  }
}

/// Without a password of its own the page is open to whoever may open the Tools tab's items. It shows the last pass,
/// which may have run at this start.
EFI_STATUS OpenPage() {
  const auto* dozer = LocateProtocol<HddDozerProtocol>();
  const EFI_STATUS status = dozer != nullptr ? dozer->CheckPassword(HddDozerPasswordName) : EFI_UNSUPPORTED;
  if (status != EFI_SUCCESS && status != EFI_UNSUPPORTED) return status;
  ShowPorts();
  return EFI_SUCCESS;
}

/// Keeps the confirmed password in the form that Foyer checks; an empty one removes it, and opens the page.
EFI_STATUS SetPassword(const EFI_IFR_TYPE_VALUE& value) {
  String typed = HiiGetString(gSetupFormsHandle, value.string);
  const Finally wipeTyped([&] { typed.WipeAndFree(); });
  if (typed.IsNull()) return EFI_NOT_FOUND;
  if (typed.empty()) {
    const EFI_STATUS status = DeleteVariable(HddDozerPasswordName, BoardVariableGuid);
    return status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
  }
  std::array<char16_t, HddDozerPasswordLength> field = {};
  std::ranges::copy(typed.View().substr(0, field.size()), field.begin());
  const Finally wipeField([&] { Wipe(MutableBytesOf(field)); });
  EncodePasswordField(field, PasswordKey);
  return WriteVariable(HddDozerPasswordName, BoardVariableGuid, PersistentBoot, BytesOf(field));
}

/// A pass that cannot run now runs at the next start, as the message before the restart says.
EFI_STATUS Detect() {
  const auto* dozer = TRY(RequireProtocol<HddDozerProtocol>());
  const EFI_STATUS status = dozer->DetectDisks(1);
  DebugPrint("board: HDD Dozer pass: %r\n", status);
  if (status == EFI_UNSUPPORTED) {
    constexpr uint8_t Requested = 1;
    TRY(WriteVariable(HddDozerInitName, BoardVariableGuid, PersistentRuntime, BytesOf(Requested)));
    gRuntimeServices->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  }
  ShowPorts();
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS StartHddDozerPage() {
  TRY(OnQuestion(BoardQuestion::HddDozerPage, OpenPage));
  TRY(OnQuestion(BoardQuestion::HddDozerDetect, Detect));
  TRY(OnQuestionValue(BoardQuestion::HddDozerPassword, SetPassword, EFI_BROWSER_ACTION_CHANGED));
  ShowPorts();
  return EFI_SUCCESS;
}

}  // namespace foyer::reference
