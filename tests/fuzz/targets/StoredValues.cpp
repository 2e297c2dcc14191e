// What the browser reads from storage before it shows a page: its setup data, the defaults images and the user
// defaults.
#include "browser/data/Defaults.h"
#include "browser/data/SetupData.h"
#include "browser/data/UserDefaults.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "tools/forms/SetupDataWriter.h"

namespace foyer::test {
namespace {

constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;

/// The variables "V0" to "V8", each as large as the browser's settings.
Bytes NineVariables() {
  tools::FormSet set(Vendor, "Set");
  for (int i = 0; i < 9; ++i) set.EfiStore("V" + std::to_string(i), Vendor, sizeof(BrowserSettings), PersistentBoot);
  return tools::BuildSetupData(set);
}

/// Gives `input` to the browser as a variable. Whatever it holds, the passwords must stay as they are.
void KeepsPasswords(const CHAR16* name, const EFI_GUID& vendor, ByteSpan input, void (*use)()) {
  static const Bytes setupData = NineVariables();
  const Bytes settings(sizeof(BrowserSettings), 0xAA);
  Nvram& nvram = SharedFirmware().Nvram;
  nvram.Set(u"V5", Vendor, settings);
  nvram.Set(name, vendor, {input.begin(), input.end()});
  SetSetupDataPointers(setupData);
  use();
  if (!SameBytes(gValueCache.Entry(FixedVariable::BrowserSettings).first(BrowserPasswordsSize),
                 ByteSpan(settings).first(BrowserPasswordsSize))) {
    Complain("the passwords changed");
  }
  nvram.Remove(name, vendor);
  FreeVariableCaches();
  ReleaseSetupData();
}

FUZZ_TARGET(SetupData, input) {
  SharedFirmware();
  SetSetupDataPointers(input);
  ReleaseSetupData();
}

FUZZ_TARGET(DefaultsImage, input) {
  KeepsPasswords(u"StdDefaults", DefaultsVariableGuid, input, [] {
    LoadDefaults();
    LoadVariableCache(&gStandardDefaultsCache);
  });
}

FUZZ_TARGET(UserDefaults, input) {
  KeepsPasswords(u"V3", Vendor, input, [] {
    LoadVariableCache();
    RestoreUserDefaults();
  });
}

}  // namespace
}  // namespace foyer::test
