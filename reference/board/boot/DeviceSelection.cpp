// Boot-device selection: keeps one boot option for each bootable volume and each type of legacy device.
#include <algorithm>

#include "core/lib/Debug.h"
#include "core/lib/Device.h"
#include "core/lib/File.h"
#include "core/lib/LoadOption.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupForms.h"
#include "platform/protocols/BootFlow.h"
#include "platform/protocols/PostManager.h"
#include "platform/uefi/LegacyBios.h"
#include "platform/uefi/SimpleFileSystem.h"
#include "reference/board/Board.h"
#include "reference/board/boot/BootDrivers.h"
#include "reference/board/security/SecurityDrivers.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

/// The options that are made here are known again by how their descriptions begin.
constexpr std::u16string_view VolumePrefix = u"UEFI: ";
constexpr std::u16string_view LegacyPrefix = u"Legacy: ";

struct LegacyType {
  uint16_t Code;
  std::u16string_view Name;
};

constexpr LegacyType LegacyTypes[] = {{BBS_TYPE_HARDDRIVE, u"Hard Drive"},
                                      {BBS_TYPE_CDROM, u"CD/DVD Drive"},
                                      {BBS_TYPE_EMBEDDED_NETWORK, u"Network Card"},
                                      {BBS_TYPE_USB, u"USB Drive"}};

struct Candidate {
  String Description;
  DevicePath Path;
  Result<uint16_t> Number = EFI_NOT_FOUND;
};

/// The numbers of the global variables that are named by this word and four digits.
Result<Vector<uint16_t>> ListNumbers(std::u16string_view word) {
  Vector<uint16_t> numbers;
  TRY(ForEachVariableName([&](std::u16string_view name, const EFI_GUID& vendor) {
    if (vendor != EFI_GLOBAL_VARIABLE || !name.starts_with(word) || name.size() != word.size() + 4) return EFI_SUCCESS;
    const std::u16string_view digits = name.substr(word.size());
    if (std::ranges::count(digits, -1, HexDigitValue) != 0) return EFI_SUCCESS;
    return numbers.Append(static_cast<uint16_t>(StrToNumber(digits, NumberBase::Hexadecimal)));
  }));
  return numbers;
}

/// Deletes the boot options that `isUnwanted` picks.
EFI_STATUS RemoveOptions(FunctionRef<bool(uint16_t number, const LoadOption& option)> isUnwanted) {
  for (const uint16_t number : TRY(ListNumbers(u"Boot"))) {
    const OptionVariableName name(OptionKind::Boot, number);
    const Buffer bytes = GetVariableAlloc(name, EFI_GLOBAL_VARIABLE).ValueOr();
    const auto option = ParseLoadOption(bytes);
    if (option && isUnwanted(number, *option)) DeleteVariable(name, EFI_GLOBAL_VARIABLE);
  }
  return EFI_SUCCESS;
}

void RemoveKeysOf(uint16_t option) {
  for (const uint16_t number : ListNumbers(u"Key").ValueOr()) {
    const String name = Format(u"Key%04X", number).ValueOr();
    const auto key = ReadAt<KeyOptionHeader>(GetVariableAlloc(name.CStr(), EFI_GLOBAL_VARIABLE).ValueOr());
    if (key && key->BootOption == option) DeleteVariable(name.CStr(), EFI_GLOBAL_VARIABLE);
  }
}

/// A stick whose root folder leads back into itself is not opened: the firmware's FAT driver would never come back.
bool HasDefaultBootFile(EFI_HANDLE volume) {
  const auto root = File::OpenVolume(volume);
  return root && root->Open(DefaultBootFile.data(), EFI_FILE_MODE_READ);
}

/// The name of the drive that the volume is on.
const CHAR16* DriveName(DevicePathView volume) {
  const auto drive = volume.LastNode().Type() == MEDIA_DEVICE_PATH ? DevicePathWithoutLastNode(volume) : EFI_NOT_FOUND;
  const auto located = LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, drive ? drive->View() : volume);
  const CHAR16* name = located ? GetDeviceName(located->Handle) : nullptr;
  return name != nullptr ? name : u"Disk";
}

EFI_STATUS AddVolumes(Vector<Candidate>& candidates) {
  for (const EFI_HANDLE volume : LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid).ValueOr()) {
    const auto path = DevicePathView::OfHandle(volume);
    if (!path || !HasDefaultBootFile(volume)) continue;
    TRY(candidates.Append({TRY(Format(u"%s%s", VolumePrefix, DriveName(*path))), TRY(DuplicateDevicePath(*path))}));
  }
  return EFI_SUCCESS;
}

std::span<const BBS_TABLE> LegacyDevices() {
  auto* bios = LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>();
  uint16_t channelCount = 0;
  uint16_t count = 0;
  HDD_INFO* channels = nullptr;
  BBS_TABLE* table = nullptr;
  if (bios == nullptr || Failed(bios->GetBbsInfo(bios, &channelCount, &channels, &count, &table))) return {};
  return {table, count};
}

/// Adds an option for each type of device, and answers `LegacyDevOrder` with the devices in the order of the table.
Result<Buffer> AddLegacyGroups(Vector<Candidate>& candidates) {
  const std::span<const BBS_TABLE> devices = LegacyDevices();
  Buffer groups;
  for (const LegacyType& type : LegacyTypes) {
    Vector<uint16_t> entries;
    for (size_t index = 0; index < devices.size(); ++index) {
      if (devices[index].DeviceType == type.Code) TRY(entries.Append(static_cast<uint16_t>(index)));
    }
    if (entries.empty()) continue;
    TRY(groups.AppendAll(BytesOf(LegacyGroupHeader::For(type.Code, entries.size()))));
    TRY(groups.AppendAll(ContentBytes(entries)));

    const BBS_BBS_DEVICE_PATH node = {NodeHeader<BBS_BBS_DEVICE_PATH>(sizeof("")), type.Code, 0};
    TRY(candidates.Append(
        {TRY(Format(u"%s%s", LegacyPrefix, type.Name)), TRY(DevicePath::FromNodes(BytesOf(node), BytesOf("")))}));
  }
  return groups;
}

/// Makes the options that are missing, at the end of the order. Number 0 is left to the firmware beneath.
EFI_STATUS AddMissingOptions(std::span<Candidate> candidates) {
  const auto taken = TRY(ListNumbers(u"Boot"));
  auto order = TRY(ReadStoredOrder(OptionKind::Boot));
  const size_t listed = order.size();
  uint16_t number = 0;
  for (Candidate& candidate : candidates) {
    if (candidate.Number) continue;
    do ++number;
    while (std::ranges::count(taken, number) != 0);
    const Buffer option =
        TRY(BuildLoadOption(LoadOptionAttributes::Active, candidate.Description, candidate.Path.View().Bytes()));
    TRY(WriteVariable(OptionVariableName(OptionKind::Boot, number), EFI_GLOBAL_VARIABLE, PersistentRuntime, option));
    candidate.Number = number;
    TRY(order.Append(number));
  }
  return order.size() > listed ? WriteStoredOrder(OptionKind::Boot, order) : EFI_SUCCESS;
}

/// What loading defaults goes back to: the options that are made here in their natural order, behind all others.
EFI_STATUS PublishDefaultOrder(std::span<const Candidate> candidates) {
  const auto isMadeHere = [candidates](uint16_t number) {
    return std::ranges::any_of(candidates, [number](const Candidate& made) { return *made.Number == number; });
  };
  Vector<uint16_t> order;
  for (const uint16_t number : TRY(ListNumbers(u"Boot"))) {
    if (!isMadeHere(number)) TRY(order.Append(number));
  }
  for (const Candidate& candidate : candidates) TRY(order.Append(*candidate.Number));
  if (order.empty()) return EFI_SUCCESS;
  return WriteVariable(u"DefaultBootOrder", DefaultBootOrderGuid, VolatileBoot, ContentBytes(order));
}

/// The user's order stays for as long as the number of devices does.
void PublishLegacyOrder(ByteSpan groups) {
  WriteVariable(u"DefaultLegacyDevOrder", DefaultLegacyDevOrderGuid, VolatileBoot, groups);
  if (groups.empty() || GetVariableAlloc(u"LegacyDevOrder", LegacyDevOrderGuid).ValueOr().size() == groups.size())
    return;
  WriteVariable(u"LegacyDevOrder", LegacyDevOrderGuid, PersistentRuntime, groups);
}

EFI_STATUS UpdateBootOptions() {
  Vector<Candidate> candidates;
  TRY(AddVolumes(candidates));
  PublishLegacyOrder(TRY(AddLegacyGroups(candidates)));

  TRY(RemoveOptions([&candidates](uint16_t number, const LoadOption& option) {
    for (Candidate& candidate : candidates) {
      if (candidate.Number || candidate.Path.View() != option.Path) continue;
      candidate.Number = number;
      return false;
    }
    const std::u16string_view description = option.Description;
    return description.starts_with(VolumePrefix) || description.starts_with(LegacyPrefix);
  }));
  TRY(AddMissingOptions(candidates));
  return PublishDefaultOrder(candidates);
}

}  // namespace

EFI_STATUS RemoveFirmwareMenu() {
  return RemoveOptions([](uint16_t number, const LoadOption& option) {
    const bool isMenu = Has(option.Attributes, LoadOptionAttributes::Application) &&
                        option.Path.LastNode().Is<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>();
    if (isMenu) RemoveKeysOf(number);
    return isMenu;
  });
}

EFI_STATUS RunBootDeviceSelection() {
  ReportIfFailed(UpdateBootOptions());
  AnnounceSecureDisks();
  ShowRequestedFormSet();
  return TRY(RequireProtocol<PostManagerProtocol>())->BootHandoff();
}

}  // namespace foyer::reference
