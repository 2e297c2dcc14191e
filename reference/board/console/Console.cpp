/*
 * Provides the console control protocol on top of one remembered screen mode, and publishes the
 * language variables. Changing the mode draws nothing: it records the value that GetMode reports
 * and hides the text cursor for graphics.
 */
#include "reference/board/console/Console.h"

#include "core/lib/Language.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/uefi/ConsoleControl.h"
#include "platform/uefi/GraphicsOutput.h"
#include "platform/uefi/SimpleTextOutput.h"

namespace foyer::reference {
namespace {

using ConsoleControl = EFI_CONSOLE_CONTROL_PROTOCOL;

constinit EFI_CONSOLE_CONTROL_SCREEN_MODE gScreenMode = EfiConsoleControlScreenText;

bool GraphicsExists() { return LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr; }

EFI_STATUS GetMode(ConsoleControl*, EFI_CONSOLE_CONTROL_SCREEN_MODE* mode, BOOLEAN* graphicsExists,
                   BOOLEAN* inputLocked) {
  if (mode != nullptr) *mode = gScreenMode;
  if (graphicsExists != nullptr) *graphicsExists = GraphicsExists();
  if (inputLocked != nullptr) *inputLocked = false;
  return EFI_SUCCESS;
}

EFI_STATUS SetMode(ConsoleControl*, EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
  if (mode == EfiConsoleControlScreenGraphics) {
    // Refused before anything changes, so the recorded mode stays as it was.
    if (!GraphicsExists()) return EFI_UNSUPPORTED;
    if (auto* console = gSystemTable->ConOut) console->EnableCursor(console, false);
  }
  gScreenMode = mode;
  return EFI_SUCCESS;
}

// Locking the input is not supported, which is why GetMode reports it as unlocked.
constexpr ConsoleControl Control = {GetMode, SetMode, [](ConsoleControl*, const CHAR16*) { return EFI_UNSUPPORTED; }};

}  // namespace

EFI_STATUS PublishLanguages() {
  static constexpr char Codes[] = "en-US;zh-chs;zh-cht;es-ES;de-DE;ru-RU;ko-KR;ja-JP";
  TRY(WriteVariable(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE, VolatileRuntime, BytesOf(Codes)));
  // A language that is already set is left alone, so the user's choice outlasts a restart; English
  // is written when none can be read.
  if (ReadPlatformLang()) return EFI_SUCCESS;
  return WriteVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE, PersistentRuntime, BytesOf("en-US"));
}

EFI_STATUS StartConsoleControl() { return InstallProtocol(Control).Status(); }

}  // namespace foyer::reference
