#include "board/hooks/BootHooks.h"

#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/protocols/AcpiUpdate.h"
#include "platform/protocols/BoardHook.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/BoardStatus.h"
#include "platform/protocols/RemoteManagement.h"
#include "platform/uefi/AcpiTable.h"

namespace foyer {
namespace {

/// What is handed over of the RSDP: the size of an ACPI 2.0 one, whichever revision it is.
constexpr UINTN RsdpSize = 36;

constinit BoardHookProtocol* gBoardHook = nullptr;

Result<BoardHookProtocol*> FindBoardHook() {
  if (gBoardHook == nullptr) gBoardHook = TRY(RequireProtocol<BoardHookProtocol>());
  return gBoardHook;
}

bool BoardAsksForRemoteBoot() {
  auto* board = LocateProtocol<BoardStatusProtocol>();
  BoardStatusRecord* status = nullptr;
  return board != nullptr && !Failed(board->GetStatus(board, &status)) && status != nullptr &&
         status->Request == BoardStatusRecord::RemoteBootRequest;
}

}  // namespace

void RemoteBootRequestHook() {
  const auto* remote = LocateProtocol<RemoteManagementProtocol>();
  if (remote == nullptr) return;
  if (RemoteAnswer(remote->BootManagerRequested) || RemoteAnswer(remote->SessionActive) || BoardAsksForRemoteBoot()) {
    remote->PrepareBoot();
  }
}

EFI_STATUS ApplyAcpiExitFlag() {
  void* rsdp = GetSystemConfigurationTable(EFI_ACPI_20_TABLE_GUID);
  if (rsdp == nullptr) rsdp = GetSystemConfigurationTable(ACPI_10_TABLE_GUID);
  if (rsdp == nullptr) return EFI_NOT_FOUND;
  const auto* acpi = LocateProtocol<AcpiUpdateProtocol>();
  uint8_t flag = 0;
  if (ReadVariableInto(AcpiExitFlagName, AcpiUpdateProtocol::Guid, MutableBytesOf(flag))) return EFI_SUCCESS;
  if (acpi != nullptr) acpi->Update(reinterpret_cast<uint64_t>(rsdp), AcpiUpdateProtocol::MemoryRange, RsdpSize, 0);
  return EFI_SUCCESS;
}

EFI_STATUS CallAcpiUpdateHook() {
  const auto* acpi = TRY(RequireProtocol<AcpiUpdateProtocol>());
  const auto* identity = TRY(RequireProtocol<BoardIdentityRecord>());
  const auto block = reinterpret_cast<uint64_t>(identity) + BoardIdentityAcpiOffset;
  return acpi->Update(block, AcpiUpdateProtocol::MemoryRange, BoardIdentityAcpiSize, 0);
}

EFI_STATUS CallBoardHookProtocol0() { return TRY(FindBoardHook())->BeforeBoot(); }

EFI_STATUS CallBoardHookProtocol1() { return TRY(FindBoardHook())->AfterBoot(); }

}  // namespace foyer
