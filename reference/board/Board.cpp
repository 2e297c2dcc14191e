#include "reference/board/Board.h"

#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "reference/board/boot/BootDrivers.h"
#include "reference/board/chips/ChipBus.h"
#include "reference/board/chips/Gpio.h"
#include "reference/board/chips/Peripherals.h"
#include "reference/board/chips/SataPower.h"
#include "reference/board/chips/SpiFlash.h"
#include "reference/board/chips/Thunderbolt.h"
#include "reference/board/console/Console.h"
#include "reference/board/lighting/Lighting.h"
#include "reference/board/mail/MailOutbox.h"
#include "reference/board/memory/MemoryInfo.h"
#include "reference/board/mouse/Mouse.h"
#include "reference/board/network/BoardNetwork.h"
#include "reference/board/security/SecurityDrivers.h"
#include "reference/board/services/BoardServices.h"
#include "reference/board/services/BoardSupport.h"
#include "reference/board/services/DiskPower.h"
#include "reference/board/services/FlashService.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

constexpr BoardDriver Drivers[] = {
    {"ChipBus", StartChipBus},
    {"Gpio", StartGpio},
    {"Thunderbolt", StartThunderboltChips},
    {"Peripherals", StartPeripheralChips},
    {"SuperIo", PublishSuperIoStatus},
    {"SpiFlash", StartSpiFlash},
    {"BoardIdentity", StartBoardIdentity},
    {"FlashService", StartFlashService},
    {"ClockGenerator", StartClockGenerator},
    {"BoardStatus", StartBoardStatus},
    {"BoardTokens", StartBoardTokens},
    {"RemoteManagement", StartRemoteManagement},
    {"BootFailure", StartBootFailure},
    {"ManagementEngine", StartManagementEngine},
    {"AcpiUpdate", StartAcpiUpdate},
    {"BoardHook", StartBoardHook},
    {"BoardSetupInfo", StartBoardSetupInfo},
    {"SataDiskInfo", StartSataDiskInfo},
    {"ChipsetSettings", StartChipsetSettings},
    {"HddDozerBuffer", StartHddDozerBuffer},
    {"AcpiSupport", StartAcpiSupport},
    {"MemoryInfo", StartMemoryInfo},
    {"UsbDriverData", StartUsbDriverData},
    {"CpuInfo", StartCpuInfo},
    {"Languages", PublishLanguages},
    {"ConsoleControl", StartConsoleControl},
    {"KeyCodeInput", StartKeyCodeInput},
    {"Mouse", StartMouse},
    {"FirmwareMenu", RemoveFirmwareMenu},
    {"FirmwareLogoTable", RemoveFirmwareLogoTable},
    {"LegacyBios", StartLegacyBios},
    {"DiskSecurity", StartDiskSecurity},
    {"IllDriver", StartIllDriver},
    {"AlternateBoot", StartAlternateBoot},
    {"Setup", StartSetupDriver},
    {"SetupActions", StartSetupActions},
    {"Lighting", StartLighting},
    {"NamedBoot", StartNamedBootPage},
    {"UsbBootMenu", StartUsbBootMenu},
    {"MailTransport", StartMailTransport},
    {"Helpline", StartHelplineItem},
    {"GwtSchedule", StartScheduleItem},
    {"HddDozerPage", StartHddDozerPage},
    {"SataPower", StartSataPowerChips},
    {"OnlineItems", StartOnlineItems},
    {"Network", StartBoardNetwork},
};

}  // namespace

constinit EFI_HANDLE gBoardImage = nullptr;

std::span<const BoardDriver> BoardDrivers() { return Drivers; }

void StartBoardDrivers(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable, std::span<const std::string_view> without) {
  InitLibraryGlobals(systemTable);
  gBoardImage = image;
  for (const BoardDriver& driver : Drivers) {
    bool wanted = true;
    for (const std::string_view name : without) wanted &= name != driver.Name;
    if (!wanted) continue;
    if (const EFI_STATUS status = driver.Start(); Failed(status)) DebugPrint("board: %s: %r\n", driver.Name, status);
  }
}

}  // namespace foyer::reference
