#include "browser/forms/Limits.h"

#include "core/lib/Services.h"
#include "platform/uefi/SimpleTextOutput.h"
#include "ui/popups/Boxes.h"

namespace foyer {
namespace {

constexpr size_t VariableLimit = 300;
constexpr size_t ControlLimit = 65534;
constexpr UINTN MessageSeconds = 20;

void ShowFatalLimitMessage(const CHAR16* message) {
  auto* console = gSystemTable->ConOut;
  if (console == nullptr) return;
  EFI_EVENT timer = nullptr;
  if (ShowTimedInfoBox(u" Unrecoverable Error", message, MessageSeconds, &timer) != EFI_SUCCESS) {
    console->OutputString(console, message);
  }
}

}  // namespace

void CheckVariableLimit(size_t variables) {
  if (variables >= VariableLimit) ShowFatalLimitMessage(u"Reached VRB Maximum supported variables");
}

void CheckControlLimit(size_t controlsOnPage) {
  if (controlsOnPage >= ControlLimit) ShowFatalLimitMessage(u"Reached VRB Maximum supported Controls");
}

}  // namespace foyer
