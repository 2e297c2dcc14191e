// The legacy BIOS's table of boot devices: what they are called, and the priorities by which it tries them.
#pragma once

#include <optional>

#include "core/boot/BootOptions.h"
#include "platform/uefi/LegacyBios.h"

namespace foyer {

struct BbsInfo {
  std::span<BBS_TABLE> Devices;
  std::span<const HDD_INFO> Channels;

  /// The device of an entry of `LegacyDevOrder`; null when the table has no such device.
  BBS_TABLE* Find(uint16_t entry) const;
};

Result<EFI_LEGACY_BIOS_PROTOCOL*> LocateLegacyBios();
Result<BbsInfo> GetBbsInfo();

/// The device's own description, up to 50 characters; EFI_NOT_FOUND when it has none.
Result<AsciiString> ReadBbsDescription(const BBS_TABLE& device);

/// A name made of where the device is attached and its type, for want of a description.
void GetLegacyDeviceTypeName(std::span<char16_t> name, const BbsInfo& bbs, size_t index);

/// Ranks the enabled devices of the legacy options among `numbers`, in that order, and no others.
void SetBbsPriorities(std::span<const uint16_t> numbers);

/// Ranks one device of the option first, or without one all its devices as setup shows them; then all the others.
EFI_STATUS MoveLegacyDeviceFirst(const BootOption& option, std::optional<size_t> device);

}  // namespace foyer
