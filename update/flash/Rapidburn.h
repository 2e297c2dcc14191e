// The flash utility: the F6 key at power-on, the board flash service's callbacks, the check and programming of the
// chosen image, the progress popup, and the chipset steps around every write of the flash.
#pragma once

#include <string_view>

#include "core/boot/BootFlow.h"
#include "core/lib/Memory.h"
#include "platform/protocols/BoardFlash.h"

namespace foyer {

struct HotKey;
enum class Str : EFI_STRING_ID;

/// Set at the hand-over; without it no flash path runs.
extern BoardFlashProtocol* gBoardFlash;

/// Member of the hand-over hook: fills the flash service's slots and carries out the boot-time requests.
void RapidburnRegister();

/// The utility's handler for F6, with any shift state; null for every other key.
BootFlowHandler GetRapidburnHotKeyHandler(const HotKey& key);
/// The flow that F6 chose: the utility on the graphical screen.
EFI_STATUS RapidburnHotKeyEntry();

/// Scans, lists and programs the chosen image. Returns when nothing was programmed.
EFI_STATUS RapidburnRun(uint8_t argument);
/// Checks and programs the entry that `gBoardMenuSelection` names, and resets. Returns when nothing was programmed.
void RapidburnUpdateSelected(uint8_t unused);

/// Whether the running version may be updated to this image of the board. When its minimum stands in the way, says so.
bool PassesVersionGate(ByteSpan rom);

/// The service's secure check, which shows nothing: the same check by which the board judges the firmware in its boot
/// chip at power-on. An image of less than the chip's size is refused. The service may hand back another image.
EFI_STATUS CheckWithFlashService(size_t size, void*& image);
/// The service's secure check, which says when an image is refused.
EFI_STATUS RapidburnSecureCheck(size_t size, void*& image);
/// Programs `ImageBuffer`: by the new image's own flasher when the version rules allow it, else by the service, with
/// three attempts. A failure leaves input and interrupts on and says so.
EFI_STATUS RapidburnProgramImage();

/// For a flow that waits in long exchanges under the progress popup: keeps the setup page's clock going once a second
/// while it lives, and a popup that opens has it redraw at once.
class [[nodiscard]] ProgressRedrawTimer {
 public:
  ProgressRedrawTimer();
  ProgressRedrawTimer(const ProgressRedrawTimer&) = delete;
  ProgressRedrawTimer& operator=(const ProgressRedrawTimer&) = delete;
  ~ProgressRedrawTimer();
};

/// With `text` null, `kind` chooses the warning: 2 the no-fail feature, 3 the management engine, else the firmware.
EFI_STATUS OpenProgressPopup(const CHAR16* title, const CHAR16* text, uint8_t kind);
EFI_STATUS SetProgressPercent(UINTN percent);
EFI_STATUS CloseProgressPopup();

/// The graphical screen with the text size of the full-screen boot tools.
void EnterFullScreenMode();
[[noreturn]] void ColdResetSystem();
/// Legacy-USB and power-button SMIs, the keyboard interface and its interrupt off while the chip is written.
void DisableInputAndSmi();
void EnableInputAndSmi();

/// A box titled "Rapidburn" with one Ok button.
void ShowRapidburnMessage(Str message);
void ShowRapidburnMessage(std::u16string_view message);
/// Says that an update failed, with the keyboard back on.
void ReportFlashFailure(std::u16string_view title);

}  // namespace foyer
