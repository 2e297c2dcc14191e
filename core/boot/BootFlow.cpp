#include "core/boot/BootFlow.h"

#include <initializer_list>

#include "browser/security/Passwords.h"
#include "core/boot/Launch.h"
#include "core/lib/Variable.h"
#include "core/post/PostMessages.h"
#include "update/flash/Rapidburn.h"

namespace foyer {

constinit bool gSetupRequested = false;
constinit BootFlow gPendingBootFlow = BootFlow::Normal;

namespace {

constexpr EFI_GUID ShellFileGuid = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
constexpr uint64_t BootToFirmwareUi = 1;

/// The features that have a key of their own at power-on. Each answers its handler for that key, and null for others.
constexpr std::initializer_list<BootFlowHandler (*)(const HotKey&)> HotKeyOwners = {GetRapidburnHotKeyHandler};

constinit std::optional<uint16_t> gKeyOptionSelection;
constinit BootFlowHandler gHotKeyHandler = nullptr;

EFI_STATUS BootFlowBootSelection() {
  if (!gKeyOptionSelection) return EFI_NOT_FOUND;
  // A boot chosen by its hot key asks for the boot password, as every other boot does.
  CheckBootPassword(false);
  // Whatever status the image comes back with, it is no order to the hand-over.
  BootOptionByNumber(*gKeyOptionSelection);
  return EFI_SUCCESS;
}

EFI_STATUS BootFlowSetNoHotkeys() {
  gPendingBootFlow = BootFlow::SingleAttempt;
  return EFI_SUCCESS;
}

EFI_STATUS RunHotKeyHandler() { return gHotKeyHandler != nullptr ? gHotKeyHandler() : EFI_SUCCESS; }

struct BootFlowRow {
  BootFlow Flow;
  /// Runs when the flow is applied, and gives the result.
  BootFlowHandler Callback = nullptr;
  /// Setup is requested at this page when the flow is applied, and again when nothing boots.
  std::optional<StartPage> Page;
  bool ForcesSetup = false;
  bool SkipsWait = false;
  /// When nothing boots: try the order again; try the removable-media file and the shell.
  bool Retries = false;
  bool TriesDefaultFiles = false;
};

constexpr BootFlowRow BootFlowTable[] = {
    {.Flow = BootFlow::ErrorPage, .Page = StartPage{0xF00C, 0, 1}, .ForcesSetup = true},
    {.Flow = BootFlow::RecoveryPage, .Page = StartPage{0x40, 0, 1}},
    {.Flow = BootFlow::FlashPage, .Page = StartPage{0x79, 0, 1}},
    {.Flow = BootFlow::FirmwareUi, .Page = StartPage{1, 0, 0x27C0}},
    {.Flow = BootFlow::KeyOption, .Callback = BootFlowBootSelection},
    {.Flow = BootFlow::BootMenu, .Callback = RunBootMenuFlow},
    {.Flow = BootFlow::RegisteredHotKey, .Callback = RunHotKeyHandler},
    {.Flow = BootFlow::NoWait, .SkipsWait = true, .Retries = true},
    {.Flow = BootFlow::SingleAttempt, .Callback = BootFlowSetNoHotkeys, .SkipsWait = true, .TriesDefaultFiles = true},
};

/// A flow without a row of its own does nothing special.
BootFlowRow CurrentRow() {
  BootFlow flow = ReadVariable<BootFlow>(u"TPMBootFlow", TpmBootFlowVariableGuid).ValueOr();
  if (flow == BootFlow::Normal) flow = ReadBootFlow();
  for (const BootFlowRow& row : BootFlowTable) {
    if (row.Flow == flow) return row;
  }
  return {flow};
}

}  // namespace

void SelectKeyOptionBoot(uint16_t number) {
  gKeyOptionSelection = number;
  gPendingBootFlow = BootFlow::KeyOption;
}

BootFlow ReadBootFlow() { return ReadVariable<BootFlow>(u"BootFlow", BootFlowVariableGuid).ValueOr(); }

void WriteBootFlow(BootFlow flow) { WriteVariable(u"BootFlow", BootFlowVariableGuid, VolatileBoot, BytesOf(flow)); }

EFI_STATUS ApplyBootFlow() {
  const BootFlowRow row = CurrentRow();
  const EFI_STATUS status = row.Callback != nullptr ? row.Callback() : EFI_SUCCESS;
  if (row.Page) SelectStartPage(*row.Page);
  if (row.SkipsWait) {
    gSetupRequested = false;
    return EFI_NOT_STARTED;
  }
  return row.ForcesSetup ? EFI_UNSUPPORTED : status;
}

EFI_STATUS BootFlowFallback() {
  const BootFlowRow row = CurrentRow();
  if (row.Page) {
    SelectStartPage(*row.Page);
    return EFI_NOT_STARTED;
  }
  if (row.TriesDefaultFiles) {
    BootFilePath(DefaultBootFile);
    BootFvFile(ShellFileGuid);
  }
  return row.Retries ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}

bool MatchBootFlowHotkey(const HotKey& key) {
  for (const auto owner : HotKeyOwners) {
    if (const BootFlowHandler handler = owner(key)) {
      gHotKeyHandler = handler;
      return true;
    }
  }
  return false;
}

EFI_STATUS CheckOsIndications() {
  ResetPostMessageWindow();
  TRY(WriteVariable(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, VolatileRuntime, BytesOf(BootToFirmwareUi)));

  uint32_t attributes = 0;
  const auto indications = TRY(ReadVariable<uint64_t>(u"OsIndications", EFI_GLOBAL_VARIABLE, &attributes));
  if ((indications & BootToFirmwareUi) == 0) return EFI_SUCCESS;
  WriteBootFlow(BootFlow::FirmwareUi);
  return WriteVariable(u"OsIndications", EFI_GLOBAL_VARIABLE, attributes, BytesOf(indications & ~BootToFirmwareUi));
}

}  // namespace foyer
