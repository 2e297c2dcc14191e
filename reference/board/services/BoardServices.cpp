#include "reference/board/services/BoardServices.h"

#include "core/lib/Debug.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/protocols/AcpiUpdate.h"
#include "platform/protocols/BoardHook.h"
#include "platform/protocols/BoardSetupInfo.h"
#include "platform/protocols/BoardStatus.h"
#include "platform/protocols/BoardToken.h"
#include "platform/protocols/BootFailure.h"
#include "platform/protocols/ManagementEngine.h"
#include "platform/protocols/RemoteManagement.h"
#include "platform/uefi/SystemTable.h"

namespace foyer::reference {
namespace {

// Nothing asks for anything at power-on: no defaults, no password clearing, no remote boot.
constinit BoardStatusRecord gBoardStatus = {};
constinit BoardTokenStore gTokens = {};
constinit BootFailureRecord gBootFailures = {};
constinit MeInterfaceRecord gMeInterface = {.RemoteAssistance = MeInterfaceRecord::RemoteAssistanceAvailable};
constinit BoardSetupInfoRecord gProcessor = {.MaximumRatio = 42,
                                             .HasTurbo = 1,
                                             .CoreCount = 8,
                                             .HasVirtualization = 1,
                                             .HasHyperThreading = 1,
                                             .HasGraphics = 1,
                                             .IsUnlocked = 1,
                                             .TurboRatioLimits = {47, 46, 45},
                                             .MinimumRatio = 8,
                                             .MaximumCacheRatio = 40};

uint8_t* TokenByte(BoardToken token) {
  switch (token) {
    case BoardToken::ClockNotSet: return &gTokens.ClockNotSet;
    case BoardToken::DefaultsLoaded: return &gTokens.DefaultsLoaded;
    case BoardToken::SetupEntered: return &gTokens.SetupEntered;
    case BoardToken::NetworkAddressCheckLow: return &gTokens.NetworkAddressCheckLow;
    case BoardToken::NetworkAddressCheckHigh: return &gTokens.NetworkAddressCheckHigh;
    default: break;
  }
  const auto offset = static_cast<UINTN>(token) - static_cast<UINTN>(BoardToken::NetworkAddress0);
  if (offset % NetworkAddressTokenStep != 0 || offset / NetworkAddressTokenStep >= std::size(gTokens.NetworkAddress)) {
    return nullptr;
  }
  return &gTokens.NetworkAddress[offset / NetworkAddressTokenStep];
}

EFI_STATUS ReadToken(BoardTokenProtocol*, BoardToken token, uint8_t* value) {
  const uint8_t* byte = TokenByte(token);
  if (byte == nullptr || value == nullptr) return EFI_NOT_FOUND;
  *value = *byte;
  return EFI_SUCCESS;
}

EFI_STATUS WriteToken(BoardTokenProtocol*, BoardToken token, uint8_t value) {
  uint8_t* byte = TokenByte(token);
  if (byte == nullptr) return EFI_NOT_FOUND;
  *byte = value;
  return WriteVariable(BoardTokensName, BoardServicesGuid, PersistentBoot, BytesOf(gTokens));
}

constinit BoardTokenProtocol gTokenService = {nullptr, ReadToken, WriteToken};

EFI_STATUS GetStatus(BoardStatusProtocol*, BoardStatusRecord** record) {
  if (record == nullptr) return EFI_INVALID_PARAMETER;
  *record = &gBoardStatus;
  return EFI_SUCCESS;
}

constinit BoardStatusProtocol gStatusService = {{}, GetStatus};

UINTN NoRemoteRequest() { return 0; }

EFI_STATUS PrepareRemoteBoot() {
  DebugPrint("board: remote management prepares the boot\n");
  return EFI_SUCCESS;
}

constexpr RemoteManagementProtocol RemoteManagement = {.SessionActive = NoRemoteRequest,
                                                       .BootManagerRequested = NoRemoteRequest,
                                                       .SetupRequested = NoRemoteRequest,
                                                       .PrepareBoot = PrepareRemoteBoot,
                                                       .RedirectionActive = NoRemoteRequest};

EFI_STATUS GetMeStatus(uint32_t* status) {
  if (status == nullptr) return EFI_INVALID_PARAMETER;
  *status = 0;
  return EFI_SUCCESS;
}

constexpr MeStatusProtocol MeStatus = {.GetStatus = GetMeStatus};

constinit Event gMeMenuAtBoot;

/// The engine's own menu, asked for with Ctrl+P at power-on, runs as the boot begins; when it is over the engine says
/// so to whoever listens.
void RunMeMenu(EFI_EVENT, void*) {
  if ((gMeInterface.Requests & MeInterfaceRecord::MebxRequested) == 0) return;
  gMeInterface.Requests &= static_cast<uint8_t>(~MeInterfaceRecord::MebxRequested);
  DebugPrint("board: the management engine's menu ran\n");
  if (auto done = Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [](EFI_EVENT, void*) {}, nullptr, &MebxEventGroup)) {
    done->Signal();
  }
}

EFI_STATUS UpdateAcpi(uint64_t address, UINTN kind, UINTN length, UINTN) {
  DebugPrint("board: ACPI update of %ld bytes at 0x%lx, kind %ld\n", length, address, kind);
  return EFI_SUCCESS;
}

constexpr AcpiUpdateProtocol AcpiUpdate = {.Update = UpdateAcpi};

constexpr BoardHookProtocol BoardHook = {[] { return EFI_SUCCESS; }, [] { return EFI_SUCCESS; }};

}  // namespace

BoardTokenStore FactoryTokens() {
  BoardTokenStore tokens = {.NetworkAddress = {0x02, 0x46, 0x59, 0x45, 0x52, 0x01}};
  unsigned check = 1;
  for (const uint8_t byte : tokens.NetworkAddress) check += byte;
  tokens.NetworkAddressCheckLow = static_cast<uint8_t>(check);
  tokens.NetworkAddressCheckHigh = static_cast<uint8_t>(check >> 8);
  return tokens;
}

EFI_STATUS StartBoardStatus() { return InstallProtocol(gStatusService).Status(); }

EFI_STATUS StartBoardTokens() {
  gTokens = ReadVariable<BoardTokenStore>(BoardTokensName, BoardServicesGuid).ValueOr(FactoryTokens());
  return InstallProtocol(gTokenService).Status();
}

EFI_STATUS StartRemoteManagement() { return InstallProtocol(RemoteManagement).Status(); }

BootFailureRecord& BootFailures() { return gBootFailures; }

EFI_STATUS StartBootFailure() { return InstallProtocol(gBootFailures).Status(); }

EFI_STATUS StartManagementEngine() {
  gMeMenuAtBoot =
      TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, RunMeMenu, nullptr, &EFI_EVENT_GROUP_READY_TO_BOOT));
  TRY(InstallProtocol(gMeInterface));
  return InstallProtocol(MeStatus).Status();
}

EFI_STATUS StartAcpiUpdate() { return InstallProtocol(AcpiUpdate).Status(); }

EFI_STATUS StartBoardHook() { return InstallProtocol(BoardHook).Status(); }

EFI_STATUS StartBoardSetupInfo() { return InstallProtocol(gProcessor).Status(); }

}  // namespace foyer::reference
