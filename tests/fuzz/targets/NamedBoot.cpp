// The variables of the named boot devices, which any program that may write variables can put there, matched against
// the boot options of a disk and the reference board's legacy drives.
#include "board/bootnames/NamedBoot.h"

#include "core/boot/BootOptions.h"
#include "core/lib/ByteReader.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFlow.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/LegacyBios.h"
#include "tests/fuzz/Target.h"
#include "tests/fuzz/targets/RunningDriver.h"

namespace foyer::test {
namespace {

/// A file on the first partition of a disk, as a boot option's path.
Bytes PathOnPartition(std::u16string_view file) {
  HARDDRIVE_DEVICE_PATH partition = {.Header = NodeHeader<HARDDRIVE_DEVICE_PATH>(), .PartitionNumber = 1};
  const Bytes name = PackText(file);
  return Join({Pack(partition), Pack(NodeHeader<FILEPATH_DEVICE_PATH>(name.size())), name,
               Pack(NodeHeader<END_DEVICE_PATH>())});
}

Bytes Option(std::u16string_view description, const Bytes& path) {
  constexpr uint32_t Active = 1;
  return Join({Pack(Active, static_cast<uint16_t>(path.size())), PackText(description), path});
}

/// The hard disks of the legacy BIOS, whose drives are found by their serial numbers.
Bytes LegacyDisks() {
  const BBS_BBS_DEVICE_PATH node = {.Header = NodeHeader<BBS_BBS_DEVICE_PATH>(1), .DeviceType = BBS_TYPE_HARDDRIVE};
  return Option(u"Hard disks", Join({Pack(node), Bytes(1), Pack(NodeHeader<END_DEVICE_PATH>())}));
}

/// Three options: a file on each of two disks, and the legacy BIOS's two hard drives.
void StoreOptions(Machine& pc) {
  static const Bytes work = Option(u"Work", PathOnPartition(u"\\os\\a.efi"));
  static const Bytes games = Option(u"Games", PathOnPartition(u"\\os\\b.efi"));
  static const Bytes disks = LegacyDisks();
  constexpr uint16_t FirstDrive = 0;
  constexpr uint16_t SecondDrive = 1;
  pc.Nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, work);
  pc.Nvram.Set(u"Boot0002", EFI_GLOBAL_VARIABLE, games);
  pc.Nvram.Set(u"Boot0003", EFI_GLOBAL_VARIABLE, disks);
  pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, Pack(uint16_t{1}, uint16_t{2}, uint16_t{3}));
  pc.Nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid,
               Pack(LegacyGroupHeader::For(BBS_TYPE_HARDDRIVE, 2), FirstDrive, SecondDrive));
}

/// Records of {u8 slot, u16 size, that many bytes}, each the variable of a slot.
void StoreRecords(Machine& pc, ByteSpan input) {
  ByteReader in(input);
  while (true) {
    const auto slot = in.Read<uint8_t>();
    const auto size = in.Read<uint16_t>();
    if (!slot || !size) return;
    const ByteSpan record = in.Take(std::min<size_t>(*size, in.Rest().size())).ValueOr();
    const std::u16string name = u"KlmOP0" + std::u16string(1, u'0' + *slot % NamedBootSlotCount);
    pc.Nvram.Set(name, BoardVariableGuid, {record.begin(), record.end()});
  }
}

bool IsTerminated(std::span<const char16_t> field) { return FieldText(field).size() < field.size(); }

/// Whatever the records hold, every name ends inside its field, and a slot shows a device only under a name: one
/// without a name is free, and the page offers it for a new device.
void CheckShown(std::span<const NamedBootSlot> slots) {
  for (const NamedBootSlot& slot : slots) {
    if (!IsTerminated(slot.Name) || !IsTerminated(slot.DeviceName)) Complain("a slot's name runs past its field");
    if (slot.Name[0] == 0 && slot.DeviceName[0] != 0) Complain("a slot shows a device without a name");
  }
  for (const BootOption& option : gBootOptions) {
    if (!IsTerminated(option.UserName)) Complain("an option's name runs past its field");
    for (const LegacyDeviceEntry& device : option.LegacyDevices) {
      if (!IsTerminated(device.UserName)) Complain("a drive's name runs past its field");
    }
  }
}

/// The slots as the page and the boot popup load them, without the page's own drawing.
FUZZ_TARGET(NamedBoot, input) {
  Machine& pc = RunningDriver();
  StoreOptions(pc);
  StoreRecords(pc, input);
  LoadBootOptions();
  NamedBootSlot slots[NamedBootSlotCount] = {};
  for (uint8_t slot = 0; slot < NamedBootSlotCount; ++slot) {
    const auto record = ReadNamedBootRecord(slot);
    if (!record) continue;
    static_cast<void>(MatchNamedBootEntry(*record, slots[slot]));
    static_cast<void>(IsDefaultNamedBootRecord(*record));
  }
  CheckShown(slots);
}

}  // namespace
}  // namespace foyer::test
