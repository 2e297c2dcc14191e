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

/// A list says once that it is full, when `added` more records take it from below its limit to it: each box holds a
/// picture of itself for its 20 seconds, and a form set that declares thousands of records would otherwise fill the
/// pool with them.
void TellWhenFull(size_t count, size_t added, size_t limit, const CHAR16* message) {
  if (count >= limit && count - added < limit) ShowFatalLimitMessage(message);
}

}  // namespace

/// Called after each variable record that is added.
void CheckVariableLimit(size_t variables) {
  TellWhenFull(variables, 1, VariableLimit, u"Reached VRB Maximum supported variables");
}

/// Called once for each page that a form fills afresh.
void CheckControlLimit(size_t controlsOnPage) {
  TellWhenFull(controlsOnPage, controlsOnPage, ControlLimit, u"Reached VRB Maximum supported Controls");
}

}  // namespace foyer
