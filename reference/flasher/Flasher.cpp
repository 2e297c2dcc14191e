// The flasher that the reference board's update images carry: Foyer starts it from the image's own firmware volume,
// and it has the board's flash service program the image that Foyer handed over.
#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "platform/protocols/BoardFlash.h"

namespace foyer::reference {

extern "C" EFI_STATUS FlasherEntry(EFI_HANDLE, EFI_SYSTEM_TABLE* systemTable) {
  InitLibraryGlobals(systemTable);
  auto* flash = LocateProtocol<BoardFlashProtocol>();
  if (flash == nullptr || flash->FlashImage == nullptr) return EFI_NOT_FOUND;
  DebugPrint("flasher: programming the image\n");
  const EFI_STATUS status = flash->FlashImage();
  DebugPrint("flasher: %r\n", status);
  return status;
}

}  // namespace foyer::reference
