// What choosing a special goto does.
#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/health/DriverHealth.h"
#include "browser/security/DiskSecurity.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupScreen.h"
#include "browser/special/ExitActions.h"
#include "browser/special/Lists.h"
#include "browser/special/SpecialControls.h"
#include "core/boot/Handoff.h"
#include "core/boot/Launch.h"
#include "core/boot/LegacyOrderEditor.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

/// Nothing may start while settings wait for a reset: the user is offered that instead.
bool MayLaunch() {
  if (!gResetAtExit) return !gForceSetup;
  SetLeaveSetup(SaveChangesAndExit());
  return false;
}

bool BootAnyFilePath(std::u16string_view paths) {
  while (!paths.empty()) {
    const std::u16string_view path = paths.substr(0, paths.find(u'|'));
    if (!path.empty() && Succeeded(BootFilePath(path))) return true;
    paths.remove_prefix(path.size() == paths.size() ? path.size() : path.size() + 1);
  }
  return false;
}

void LaunchProgram(const SpecialControlRecord& record) {
  const bool byFile = Has(record.Flags, SpecialFlags::LaunchFirmwareFile);
  const std::u16string_view paths = Has(record.Flags, SpecialFlags::LaunchFilePaths) ? FieldText(record.Text) : u"";
  if ((!byFile && paths.empty()) || !MayLaunch()) return;

  bool started = false;
  LendScreen([&] { started = (byFile && Succeeded(BootFvFile(record.Guid))) || BootAnyFilePath(paths); });
  if (!started) ShowMessageBox({Str::Warning, Str::NotFound}, MessageBoxType::Ok);
}

void ChooseLegacyGroup(size_t number) {
  const BootOption* group = FindLegacyGroupOption(number);
  if (group == nullptr) return;
  ChooseBbsOption(*group);
  SetCachedNumber(FixedVariable::LegacyDeviceCount, 0, sizeof(uint16_t), group->LegacyDevices.size());
}

void AttendToController(size_t node, uint16_t fromPage) {
  EFI_HII_HANDLE forms = ProcessDriverHealthEntry(node);
  RequestPageRedraw();
  for (PageRecord* page : CurrentLists().Pages()) {
    if (forms == nullptr || page->HiiHandle != forms || page->PageId == 0) continue;
    ShowAsSubPage(*page, fromPage);
    return;
  }
}

}  // namespace

void HandleSpecialControlAction(const ControlRecord& control) {
  const auto special = FindSpecialControl(control);
  if (!special) return;
  const SpecialControlRecord& record = *special->Record;
  const uint16_t code = special->Code;
  if (!Has(record.Flags, SpecialFlags::ActsByKind)) return LaunchProgram(record);

  switch (record.Kind) {
    case SpecialKind::BootOptions:
      // Counted as the list named it: options whole, a legacy group as one.
      if (MayLaunch()) LendScreen([code] { LaunchBootMenuEntry(code, LegacyGroups::Whole); });
      break;
    case SpecialKind::Exit: RunExitAction(ExitAction{code}); break;
    case SpecialKind::DynamicGotos:
      NotifyDriverValueChanged(control.HiiHandle, code, reinterpret_cast<uintptr_t>(&record));
      break;
    case SpecialKind::LegacyGroups: ChooseLegacyGroup(code); break;
    case SpecialKind::DiskSecurity: RefreshHddSecurityVariable(code); break;
    case SpecialKind::HealthDrivers: RefreshDriverHealthList(code); break;
    case SpecialKind::HealthControllers: AttendToController(code, control.PageId); break;
    default: break;
  }
}

}  // namespace foyer
