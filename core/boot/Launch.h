// Starting a boot option: an image, or a legacy device. These return only when the boot fails or the image exits.
#pragma once

#include "core/boot/BootMenu.h"

namespace foyer {

/// Loads `DefaultBootFile` from a file system, without starting it.
Result<EFI_HANDLE> LoadDefaultBootFile(EFI_HANDLE volume);

/// `following` is the rest of the boot order from this option on: a legacy boot falls back on its devices.
EFI_STATUS BootOptionByNumber(uint16_t number, std::span<const uint16_t> following = {});

/// EFI_NOT_FOUND without boot options, EFI_OUT_OF_RESOURCES for an index beyond the last entry.
EFI_STATUS LaunchBootMenuEntry(size_t index, LegacyGroups groups);

/// Tries a file in each firmware volume, or on each file system, until one starts.
EFI_STATUS BootFvFile(const EFI_GUID& file);
EFI_STATUS BootFilePath(std::u16string_view fileName);

}  // namespace foyer
