// Profile files from a disk, read on a board whose settings are `Setup` and the browser's own.
#include "board/userdefaults/ProfileFile.h"
#include "board/userdefaults/ProfileSet.h"
#include "browser/data/Caches.h"
#include "browser/data/SetupData.h"
#include "core/lib/Variable.h"
#include "platform/SetupForms.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "tools/forms/SetupDataWriter.h"

namespace foyer::test {
namespace {

constexpr BoardIdentityRecord Board = {.ModelName = "FUZZ-1", .VersionText = "F1"};
constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;

/// `Setup` and the browser's settings where a board has them, and others between them that no profile holds.
Bytes ProfileVariables() {
  tools::FormSet set(Vendor, "Set");
  set.EfiStore("Setup", SetupVariableGuid, sizeof(SetupVariable), PersistentBoot);
  for (int i = 1; i < 5; ++i) set.EfiStore("V" + std::to_string(i), Vendor, 4, PersistentBoot);
  set.EfiStore("ORVVRBSetup", BrowserSettingsVariableGuid, sizeof(BrowserSettings), PersistentBoot);
  return tools::BuildSetupData(set);
}

Bytes Values() {
  Bytes values;
  for (const uint32_t index : {FixedVariable::Setup, FixedVariable::BrowserSettings}) {
    const ByteSpan value = gValueCache.Entry(index);
    values.insert(values.end(), value.begin(), value.end());
  }
  return values;
}

/// Whatever the file holds, the settings change only when all of it fits, and the passwords never do.
FUZZ_TARGET(ProfileFiles, input) {
  static const Bytes setupData = ProfileVariables();
  Nvram& nvram = SharedFirmware().Nvram;
  const Bytes passwords(BrowserPasswordsSize, 0xAA);
  nvram.Set(u"Setup", SetupVariableGuid, Bytes(sizeof(SetupVariable), 0));
  nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Join({passwords, Bytes{1}}));
  SetSetupDataPointers(setupData);
  LoadVariableCache();
  const Bytes before = Values();

  const auto packed = CheckProfileFile(input, Board);
  const EFI_STATUS status = packed ? RestoreUserDefaultData(*packed) : packed.Status();
  const Bytes after = Values();
  if (Failed(status) && after != before) Complain("a refused file changed the settings");
  if (after.size() != sizeof(SetupVariable) + sizeof(BrowserSettings) ||
      !std::equal(passwords.begin(), passwords.end(), after.begin() + sizeof(SetupVariable))) {
    Complain("the passwords changed");
  }

  nvram.Remove(u"Setup", SetupVariableGuid);
  nvram.Remove(u"ORVVRBSetup", BrowserSettingsVariableGuid);
  FreeVariableCaches();
  ReleaseSetupData();
}

}  // namespace
}  // namespace foyer::test
