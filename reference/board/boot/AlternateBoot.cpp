#include "core/lib/Debug.h"
#include "core/lib/FatCheck.h"
#include "core/lib/LoadOption.h"
#include "core/lib/Services.h"
#include "platform/protocols/BootFlow.h"
#include "platform/uefi/SimpleFileSystem.h"
#include "reference/board/Board.h"
#include "reference/board/boot/BootDrivers.h"

namespace foyer::reference {
namespace {

EFI_STATUS Boot() {
  DebugPrint("alternate boot\n");
  for (const EFI_HANDLE volume : TRY(LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid))) {
    // The firmware's FAT driver would never come back from a volume whose root folder leads back into itself.
    if (Failed(CheckFatRootFolder(volume))) continue;
    const DevicePath path = TRY(FileDevicePathForHandle(volume, DefaultBootFile));
    EFI_HANDLE image = nullptr;
    if (Failed(gBootServices->LoadImage(true, gBoardImage, path.Get(), nullptr, 0, &image))) continue;
    return gBootServices->StartImage(image, nullptr, nullptr);
  }
  return EFI_NOT_FOUND;
}

constexpr AlternateBootProtocol AlternateBoot = {Boot};

}  // namespace

EFI_STATUS StartAlternateBoot() { return InstallProtocol(AlternateBoot).Status(); }

}  // namespace foyer::reference
