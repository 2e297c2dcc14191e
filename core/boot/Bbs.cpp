#include "core/boot/Bbs.h"

#include "browser/data/Caches.h"
#include "browser/special/DeviceNames.h"
#include "core/boot/LegacyGroups.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/Hardware.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr size_t LongestDescription = 50;

String DeviceTypeText(uint16_t type) {
  switch (type) {
    case BBS_TYPE_FLOPPY: return HiiGetString(Str::LegacyFloppy);
    case BBS_TYPE_HARDDRIVE: return HiiGetString(Str::LegacyHardDisk);
    case BBS_TYPE_CDROM: return HiiGetString(Str::LegacyOpticalDrive);
    case BBS_TYPE_USB: return HiiGetString(Str::LegacyUsb);
    case BBS_TYPE_EMBEDDED_NETWORK: return HiiGetString(Str::LegacyNetwork);
    case BBS_TYPE_BEV: return HiiGetString(Str::LegacyBootVector);
    default: return {};
  }
}

/// Hands out boot priorities from 0 upwards, after taking all earlier ones away.
class Ranking {
 public:
  explicit Ranking(const BbsInfo& bbs) : bbs_(bbs), stored_(ReadStoredLegacyDevOrder().ValueOr()) {
    for (BBS_TABLE& device : bbs_.Devices) {
      if (device.BootPriority < BBS_DO_NOT_BOOT_FROM) device.BootPriority = BBS_UNPRIORITIZED_ENTRY;
    }
  }

  bool empty() const { return next_ == 0; }

  /// The user's choice, which holds over what the legacy BIOS thinks of the device.
  void AddChosen(uint16_t entry) {
    BBS_TABLE* device = IsLegacyEntryEnabled(entry) ? bbs_.Find(entry) : nullptr;
    if (device != nullptr) device->BootPriority = next_++;
  }

  /// The enabled devices of the legacy options among `numbers` that are bootable and have no place yet.
  void AddOptions(std::span<const uint16_t> numbers) {
    for (const uint16_t number : numbers) {
      const BootOption* option = FindBootOption(number);
      if (option == nullptr) continue;
      for (const uint16_t entry : LegacyEntriesOf(*option, stored_)) {
        const BBS_TABLE* device = bbs_.Find(entry);
        if (device != nullptr && AwaitsPlace(device->BootPriority)) AddChosen(entry);
      }
    }
  }

 private:
  // A device keeps the place it was given, and one that the legacy BIOS marked lowest gets a place too, rather than
  // being left out of the order.
  static bool AwaitsPlace(uint16_t priority) {
    return priority == BBS_UNPRIORITIZED_ENTRY || priority == BBS_LOWEST_PRIORITY;
  }

  BbsInfo bbs_;
  Buffer stored_;
  uint16_t next_ = 0;
};

}  // namespace

BBS_TABLE* BbsInfo::Find(uint16_t entry) const {
  return BbsIndexOf(entry) < Devices.size() ? &Devices[BbsIndexOf(entry)] : nullptr;
}

Result<EFI_LEGACY_BIOS_PROTOCOL*> LocateLegacyBios() { return RequireProtocol<EFI_LEGACY_BIOS_PROTOCOL>(); }

Result<BbsInfo> GetBbsInfo() {
  auto* bios = TRY(LocateLegacyBios());
  uint16_t channelCount = 0;
  uint16_t deviceCount = 0;
  HDD_INFO* channels = nullptr;
  BBS_TABLE* devices = nullptr;
  TRY(bios->GetBbsInfo(bios, &channelCount, &channels, &deviceCount, &devices));
  return BbsInfo{{devices, deviceCount}, {channels, channelCount}};
}

Result<AsciiString> ReadBbsDescription(const BBS_TABLE& device) {
  const uint32_t address = device.DescStringSegment * 16 + device.DescStringOffset;
  if (address == 0) return EFI_NOT_FOUND;
  auto text = TRY(AsciiString::WithLength(LongestDescription));
  for (size_t i = 0; i < LongestDescription; ++i) {
    text[i] = hardware::Read<char>(address + i);
    if (text[i] == 0) break;
  }
  text.EndAtNul();
  return text;
}

void GetLegacyDeviceTypeName(std::span<char16_t> name, const BbsInfo& bbs, size_t index) {
  const BBS_TABLE& device = bbs.Devices[index];
  const String place = DescribeMessagingDevicePath(device.DeviceHandle, index, bbs.Channels);
  const String type = DeviceTypeText(device.DeviceType);
  if (!place.empty() && !type.empty()) {
    UnicodeSPrint(name, u"%s %s", place.View(), type.View());
  } else if (const auto description = ReadBbsDescription(device)) {
    UnicodeSPrint(name, u"%a", std::string_view(*description));
  } else {
    UnicodeSPrint(name, u"%s%s", place.View(), type.View());
  }
}

void SetBbsPriorities(std::span<const uint16_t> numbers) {
  if (const auto bbs = GetBbsInfo()) Ranking(*bbs).AddOptions(numbers);
}

EFI_STATUS MoveLegacyDeviceFirst(const BootOption& option, std::optional<size_t> device) {
  Ranking ranking(TRY(GetBbsInfo()));
  if (device) {
    ranking.AddChosen(option.LegacyDevices[*device].BbsIndex);
  } else {
    Buffer edited = GetVariableByIndex(FixedVariable::LegacyDevOrder);
    for (const uint16_t entry : LegacyEntriesOf(option, edited)) ranking.AddChosen(entry);
  }
  if (ranking.empty()) return EFI_UNSUPPORTED;
  ranking.AddOptions(ReadStoredOrder(OptionKind::Boot).ValueOr());
  return EFI_SUCCESS;
}

}  // namespace foyer
