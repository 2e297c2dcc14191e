// The board's own services that Foyer's board features call: its status and tokens, remote management, the count of
// failed boots, the management engine, the ACPI update, its boot hooks, its processor facts and its disk collector.
#pragma once

#include "platform/protocols/BootFailure.h"
#include "platform/uefi/Base.h"

struct UsbDriverTable;

namespace foyer::reference {

/// Where the board keeps its tokens, under `BoardTokensName`: they outlive the power, like CMOS.
inline constexpr EFI_GUID BoardServicesGuid = "5E0C7A43-9D21-4B8F-A6E4-2C71F03B8D95"_guid;
inline constexpr CHAR16 BoardTokensName[] = u"BoardTokens";

struct [[gnu::packed]] BoardTokenStore {
  uint8_t ClockNotSet;
  uint8_t DefaultsLoaded;
  uint8_t SetupEntered;
  uint8_t NetworkAddress[6];
  uint8_t NetworkAddressCheckLow;
  uint8_t NetworkAddressCheckHigh;
};
static_assert(sizeof(BoardTokenStore) == 11);

/// What a new board has: its own network address, with a check word that agrees with it.
BoardTokenStore FactoryTokens();

/// The record of failed boots that the board installs; a test may change it.
BootFailureRecord& BootFailures();

EFI_STATUS StartBoardStatus();
EFI_STATUS StartBoardTokens();
EFI_STATUS StartRemoteManagement();
EFI_STATUS StartBootFailure();
EFI_STATUS StartManagementEngine();
EFI_STATUS StartAcpiUpdate();
EFI_STATUS StartBoardHook();
EFI_STATUS StartBoardSetupInfo();
EFI_STATUS StartSataDiskInfo();
/// The USB driver's table of devices, which a test may change.
UsbDriverTable& UsbDevices();
EFI_STATUS StartUsbDriverData();
EFI_STATUS StartCpuInfo();

}  // namespace foyer::reference
