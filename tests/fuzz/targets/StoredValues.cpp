// What the browser reads from storage before it shows a page: its setup data, the defaults images, the user defaults
// and the order lists.
#include "browser/data/Defaults.h"
#include "browser/data/SetupData.h"
#include "browser/data/UserDefaults.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFlow.h"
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
  // Loading the defaults later copies them over the values, so they must keep the passwords too.
  for (const VariableCache* cache : {&gValueCache, &gStandardDefaultsCache, &gFailSafeDefaultsCache}) {
    const ByteSpan kept = cache->Entry(FixedVariable::BrowserSettings);
    if (cache->IsLoaded() && !SameBytes(kept.first(std::min(kept.size(), BrowserPasswordsSize)),
                                        ByteSpan(settings).first(BrowserPasswordsSize))) {
      Complain("the passwords changed");
    }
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
  SharedFirmware().Nvram.Set(u"MfgDefaults", DefaultsVariableGuid, {input.begin(), input.end()});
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

/// A byte that says how long the stored `LegacyDevOrder` is, the stored order, then its defaults.
FUZZ_TARGET(LegacyOrders, input) {
  static const Bytes setupData = NineVariables();
  ByteReader in(input);
  const size_t storedSize = in.Read<uint8_t>().ValueOr();
  const ByteSpan rest = in.Rest();
  const Bytes stored(rest.begin(), rest.begin() + std::min(storedSize, rest.size()));
  Nvram& nvram = SharedFirmware().Nvram;
  nvram.Set(u"V8", Vendor, stored);
  nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, stored);
  nvram.Set(u"DefaultLegacyDevOrder", DefaultLegacyDevOrderGuid, {rest.begin() + stored.size(), rest.end()});
  SetSetupDataPointers(setupData);
  LoadDefaults();
  LoadVariableCache(&gStandardDefaultsCache);
  const size_t defaults = gStandardDefaultsCache.Entry(FixedVariable::LegacyDevOrder).size();
  if (defaults != 0 && defaults != stored.size()) Complain("the default order is not as long as the stored one");
  if (gValueCache.Entry(FixedVariable::LegacyDevOrder).size() != stored.size()) Complain("the order changed its size");
  for (const CHAR16* name : {u"V8", u"LegacyDevOrder", u"DefaultLegacyDevOrder"}) nvram.Remove(name);
  FreeVariableCaches();
  ReleaseSetupData();
}

}  // namespace
}  // namespace foyer::test
