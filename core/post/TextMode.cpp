#include "core/post/TextMode.h"

#include <optional>

#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/GraphicsConsole.h"

namespace foyer {
namespace {

/// The record can only be recognised by looking just behind the interface, whoever's it is.
[[gnu::no_sanitize_address]] bool IsGraphicsConsole(const GraphicsConsoleRecord* record) {
  return record != nullptr && record->Signature == GraphicsConsoleRecord::ValidSignature;
}

std::optional<size_t> FindFullHdMode() {
  constexpr EFI_GUID Guid = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::Guid;
  for (const EFI_HANDLE handle : LocateHandles(Guid).ValueOr()) {
    const auto* record = HandleProtocol<GraphicsConsoleRecord>(handle, Guid);
    if (!IsGraphicsConsole(record)) continue;
    for (const GraphicsConsoleMode& mode : std::span(record->Modes, record->Interface.Mode->MaxMode)) {
      if (mode.Width == 1920 && (mode.Height == 1080 || mode.Height == 1200)) return mode.Number;
    }
  }
  return {};
}

}  // namespace

Result<TextScreenSize> QueryTextMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console, size_t mode) {
  TextScreenSize size = {};
  TRY(console.QueryMode(&console, mode, &size.Columns, &size.Rows));
  if (size.Columns == 0 || size.Rows == 0) return EFI_UNSUPPORTED;
  return size;
}

size_t FindTextModeForResolution(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console, TextScreenSize size) {
  // The board's one byte serves both purposes: any start page but the first also asks for full HD.
  if (ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid).ValueOr().StartPage != 0) {
    if (const auto mode = FindFullHdMode()) return *mode;
  }
  int32_t mode = 0;
  while (mode < console.Mode->MaxMode && QueryTextMode(console, mode).ValueOr() != size) ++mode;
  return mode;
}

}  // namespace foyer
