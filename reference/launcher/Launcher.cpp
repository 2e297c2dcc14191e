// Turns QEMU into the reference board. The firmware starts this application before it has made any boot option; it
// brings the board's drivers up, has the firmware's dispatcher load Foyer from its volume, and hands over.
#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "platform/protocols/PostManager.h"
#include "platform/uefi/DxeServices.h"
#include "reference/board/Board.h"
#include "reference/board/chips/ChipBus.h"
#include "reference/launcher/Emulator.h"
#include "reference/launcher/FirmwareShims.h"
#include "reference/launcher/Recovery.h"

namespace foyer::reference {
namespace {

EFI_STATUS ConnectControllers() {
  UINTN count = 0;
  EFI_HANDLE* handles = nullptr;
  TRY(gBootServices->LocateHandleBuffer(AllHandles, nullptr, nullptr, &count, &handles));
  for (EFI_HANDLE handle : Vector<EFI_HANDLE>::Adopt(handles, count)) {
    gBootServices->ConnectController(handle, nullptr, nullptr, true);
  }
  return EFI_SUCCESS;
}

EFI_STATUS AddVolume(EFI_DXE_SERVICES& dxe, std::string_view name) {
  Buffer volume = TRY(ReadEmulatorFile(name));
  EFI_HANDLE handle = nullptr;
  TRY(dxe.ProcessFirmwareVolume(volume.data(), volume.size(), &handle));
  // The firmware reads from it for the rest of the boot.
  static_cast<void>(volume.Release());
  return EFI_SUCCESS;
}

EFI_STATUS DispatchFoyer() {
  auto* dxe = static_cast<EFI_DXE_SERVICES*>(GetSystemConfigurationTable(EFI_DXE_SERVICES::Guid));
  if (dxe == nullptr) return EFI_UNSUPPORTED;
  // The files of this optional volume are found before Foyer's own, as a board maker's logo would be.
  AddVolume(*dxe, "opt/foyer/overrides");
  TRY(AddVolume(*dxe, "opt/foyer/volume"));
  TRY(dxe->Dispatch());
  return RequireProtocol<PostManagerProtocol>().Status();
}

EFI_STATUS RunBoard(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
  gBootServices->SetWatchdogTimer(0, 0, 0, nullptr);
  TRY(InstallFirmwareShims());
  TRY(ConnectControllers());
  StartBoardDrivers(image, systemTable);
  DebugPrint("launcher: the board's drivers are up\n");
  PrepareRecoveryBoot();
  TRY(DispatchFoyer());
  DebugPrint("launcher: Foyer is loaded\n");
  return RunBootDeviceSelection();
}

}  // namespace

/// Never returns: the firmware would unload the board's drivers and start its own boot manager.
extern "C" EFI_STATUS LauncherEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
  InitLibraryGlobals(systemTable);
  WriteEmulatorLog("launcher: power on\n");
  WriteEmulatorLog(Format("launcher: ended with %r\n", RunBoard(image, systemTable)).ValueOr());
  HaltMachine();
}

}  // namespace foyer::reference
