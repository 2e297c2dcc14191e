#include "board/hooks/SetupHooks.h"

#include <optional>

#include "board/SetupSnapshot.h"
#include "board/hooks/ChipsetVariables.h"
#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "core/lib/BrowserData.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupForms.h"
#include "platform/protocols/BoardSetupInfo.h"
#include "platform/protocols/BoardToken.h"
#include "platform/protocols/SataDiskInfo.h"

namespace foyer {
namespace {

constexpr EFI_GUID ImageSecurityDatabaseGuid = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
constexpr EFI_GUID DiskInfoReadyGuid = "BFA55D7E-E5E4-494C-AB94-308F18AB8F1A"_guid;
constexpr CHAR16 SecureVarPresentName[] = u"SecureVarPresent";

struct SecureBootVariable {
  const CHAR16* Name;
  const EFI_GUID& Vendor;
};
constexpr SecureBootVariable SecureBootVariables[] = {
    {u"dbx", ImageSecurityDatabaseGuid}, {u"dbt", ImageSecurityDatabaseGuid}, {u"db", ImageSecurityDatabaseGuid},
    {u"KEK", EFI_GLOBAL_VARIABLE},       {u"PK", EFI_GLOBAL_VARIABLE},
};

/// One byte for each of `SecureBootVariables`, 1 when it exists.
struct SecureVarPresent {
  uint8_t Present[std::size(SecureBootVariables)];
};
static_assert(sizeof(SecureVarPresent) == 5);

/// Where each byte of the board's record goes in `Setup`, in the order in which they are copied.
struct BoardInfoCopy {
  size_t RecordOffset;
  size_t SetupOffset;
};
#define FOYER_BOARD_INFO(from, to) \
  {offsetof(BoardSetupInfoRecord, from), offsetof(SetupVariable, Processor) + offsetof(ProcessorFacts, to)}
constexpr BoardInfoCopy BoardInfoCopies[] = {
    FOYER_BOARD_INFO(MaximumRatio, MaximumRatio),
    FOYER_BOARD_INFO(HasTurbo, HasTurbo),
    FOYER_BOARD_INFO(CoreCount, CoreCount),
    FOYER_BOARD_INFO(HasVirtualization, HasVirtualization),
    FOYER_BOARD_INFO(HasHyperThreading, HasHyperThreading),
    FOYER_BOARD_INFO(IsUnlocked, IsUnlocked),
    FOYER_BOARD_INFO(TurboRatioLimits[0], TurboRatioLimits[0]),
    FOYER_BOARD_INFO(TurboRatioLimits[1], TurboRatioLimits[1]),
    FOYER_BOARD_INFO(TurboRatioLimits[2], TurboRatioLimits[2]),
    FOYER_BOARD_INFO(MinimumRatio, MinimumRatio),
    FOYER_BOARD_INFO(MaximumCacheRatio, MaximumCacheRatio),
    FOYER_BOARD_INFO(HasGraphics, HasGraphics),
};
#undef FOYER_BOARD_INFO

constexpr uint8_t SataModeThatNeedsNoReset = 12;

bool Exists(const SecureBootVariable& variable) {
  UINTN size = 0;
  return gRuntimeServices->GetVariable(variable.Name, &variable.Vendor, nullptr, &size, nullptr) ==
         EFI_BUFFER_TOO_SMALL;
}

bool NeedsReset(const SetupVariable& now, const SetupVariable& before) {
  return now.IommuSupport != before.IommuSupport || now.IntegratedGraphics != before.IntegratedGraphics ||
         now.SharedGraphicsMemory != before.SharedGraphicsMemory ||
         (now.ManagementEngine == 0 && before.ManagementEngine == 1) || now.DeepSleep != before.DeepSleep ||
         (now.SataMode != SataModeThatNeedsNoReset && before.SataMode == SataModeThatNeedsNoReset);
}

/// The status of the browser's write; nothing when the variable cannot be read.
std::optional<EFI_STATUS> CopyToBrowser(const CHAR16* name, const EFI_GUID& vendor) {
  uint8_t value = 0;
  if (!ReadVariableInto(name, vendor, MutableBytesOf(value))) return std::nullopt;
  return SetBrowserData(BytesOf(value), &vendor, name);
}

}  // namespace

EFI_STATUS WriteBoardTokenHook() {
  auto* tokens = TRY(RequireProtocol<BoardTokenProtocol>());
  return tokens->Write(tokens, BoardToken::SetupEntered, 0);
}

EFI_STATUS AdjustIntelSetupForUsb() {
  const auto setup = TRY(ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid));
  IntelSetupVariable chipset = {};
  const size_t chipsetSize = TRY(ReadVariableInto(IntelSetupName, SetupVariableGuid, MutableBytesOf(chipset)));
  bool usbCompatibility = false;
  for (const uint8_t mode : setup.UsbCompatibility) usbCompatibility |= mode == 1;
  if (const auto usb = ReadVariable<UsbSupportVariable>(UsbSupportName, SetupVariableGuid)) {
    for (const uint8_t mode : usb->LegacyModes) usbCompatibility |= mode == 1;
  }
  if (!usbCompatibility) return EFI_SUCCESS;
  chipset.UsbPrecondition = 0;
  // The chipset driver's variable goes back at the size it had, never grown by the bytes that were not there.
  return WriteVariable(IntelSetupName, SetupVariableGuid, PersistentRuntime, BytesOf(chipset).first(chipsetSize));
}

EFI_STATUS UpdateSecureBootState() {
  SecureVarPresent present = {};
  for (size_t i = 0; i < std::size(SecureBootVariables); ++i) present.Present[i] = Exists(SecureBootVariables[i]);
  static_cast<void>(WriteVariable(SecureVarPresentName, SetupFormSetGuid, VolatileBoot, BytesOf(present)));

  const ScopedValue inCallback(gInDriverCallback, true);
  EFI_STATUS status = SetBrowserData(BytesOf(present), &SetupFormSetGuid, SecureVarPresentName);
  for (const CHAR16* name : {u"SecureBoot", u"SetupMode"}) {
    status = CopyToBrowser(name, EFI_GLOBAL_VARIABLE).value_or(status);
  }
  return status;
}

EFI_STATUS CopyBoardInfoToSetup() {
  const auto* board = LocateProtocol<BoardSetupInfoRecord>();
  if (board == nullptr) return EFI_NOT_FOUND;
  const auto* record = reinterpret_cast<const uint8_t*>(board);
  EFI_STATUS status = EFI_SUCCESS;
  for (const BoardInfoCopy& copy : BoardInfoCopies) {
    status = SetCachedField(FixedVariable::Setup, copy.SetupOffset, {record + copy.RecordOffset, 1});
  }
  return status;
}

void ResetIfSetupChanged() {
  const auto now = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid);
  if (!now || !ReadVariable<IntelSetupVariable>(IntelSetupName, SetupVariableGuid)) return;
  if (NeedsReset(*now, gSetupSnapshot))
    gRuntimeServices->ResetSystem(EfiResetPlatformSpecific, EFI_SUCCESS, 0, nullptr);
}

EFI_STATUS DiskInfoReadyHook() {
  auto* disks = TRY(RequireProtocol<SataDiskInfoProtocol>());
  if (disks->List != nullptr) return EFI_SUCCESS;
  TRY(disks->Collect(&disks->Count, &disks->List));
  return InstallProtocol(DiskInfoReadyGuid, nullptr).Status();
}

}  // namespace foyer
