// The boot variables that an operating system may write: options, orders, legacy groups and disabled devices.
#include "browser/data/Caches.h"
#include "browser/data/Defaults.h"
#include "core/boot/Bbs.h"
#include "core/boot/BootMenu.h"
#include "core/boot/LegacyGroups.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/lib/ByteReader.h"
#include "tests/fuzz/Target.h"
#include "tests/fuzz/targets/RunningDriver.h"

namespace foyer::test {
namespace {

struct Target {
  const char16_t* Name;
  EFI_GUID Vendor;
};

const Target Targets[] = {{u"Boot0001", EFI_GLOBAL_VARIABLE},      {u"Boot0002", EFI_GLOBAL_VARIABLE},
                          {u"Boot0003", EFI_GLOBAL_VARIABLE},      {u"Driver0001", EFI_GLOBAL_VARIABLE},
                          {u"BootOrder", EFI_GLOBAL_VARIABLE},     {u"DriverOrder", EFI_GLOBAL_VARIABLE},
                          {u"LegacyDevOrder", LegacyDevOrderGuid}, {u"DisabledDevs", BootManagerVariableGuid}};

/// Records of {u8 variable, u16 size, that many bytes}, the variables counted along `Targets`.
void StoreVariables(Machine& pc, ByteSpan input) {
  ByteReader in(input);
  while (true) {
    const auto which = in.Read<uint8_t>();
    const auto size = in.Read<uint16_t>();
    if (!which || !size) return;
    const ByteSpan value = in.Take(std::min<size_t>(*size, in.Rest().size())).ValueOr();
    const Target& target = Targets[*which % std::size(Targets)];
    pc.Nvram.Set(target.Name, target.Vendor, {value.begin(), value.end()});
  }
}

/// Every option that boots stands once in the order that was written.
void CheckOrder(const Machine& pc) {
  const Bytes bytes = pc.Nvram.Get(u"BootOrder", EFI_GLOBAL_VARIABLE);
  for (const BootOption& option : gBootOptions) {
    if (option.IsLegacy()) continue;
    size_t times = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) times += Unpack<uint16_t>(bytes, i) == option.Number;
    if (times != 1) Complain("an option does not stand once in BootOrder");
  }
}

void UseTheOptions() {
  const size_t count = CountBootNowEntries();
  for (size_t i = 0; i <= count; ++i) {
    for (const auto groups : {LegacyGroups::Whole, LegacyGroups::Expanded}) {
      for (const auto order : {EntryOrder::Loaded, EntryOrder::BootOrder}) {
        static_cast<void>(GetBootNowEntryName(i, groups, order));
      }
    }
    static_cast<void>(IsBootEntryDisabled(i, EntryOrder::BootOrder));
  }
  const auto order = ReadStoredOrder(OptionKind::Boot).ValueOr();
  SetBbsPriorities(order);
  for (const BootOption& option : gBootOptions) {
    if (!option.IsLegacy()) continue;
    static_cast<void>(GetLegacyGroupLabel(option));
    MoveLegacyDeviceFirst(option, {});
    for (size_t device = 0; device < option.LegacyDevices.size(); ++device) MoveLegacyDeviceFirst(option, device);
    ChooseBbsOption(option);
    for (size_t offset = 0; offset < 24; offset += 2) {
      static_cast<void>(GetAdjacentLegacyDevice(offset, StepDirection::Next));
      static_cast<void>(UpdateLegacyDevOrderGroup(offset, gDisabledOrderMarker));
      static_cast<void>(UpdateLegacyDevOrderGroup(offset, 1));
    }
  }
  static_cast<void>(SortLegacyDevOrder(ReadStoredLegacyDevOrder().ValueOr()));
}

/// Setup's copies of the variables, as it takes them when it opens.
EFI_STATUS LoadSetupsCopies() {
  FreeVariableCaches();
  TRY(LoadDefaults());
  return LoadVariableCache(&gStandardDefaultsCache);
}

FUZZ_TARGET(BootVariables, input) {
  Machine& pc = RunningDriver();
  StoreVariables(pc, input);
  if (Succeeded(LoadBootOptions())) CheckOrder(pc);
  if (Succeeded(LoadSetupsCopies())) UseTheOptions();
  FreeVariableCaches();
}

}  // namespace
}  // namespace foyer::test
