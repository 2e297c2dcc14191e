// The board's named sets of setup values, which its setup forms save and restore.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct UserDefaultProtocol {
  static constexpr EFI_GUID Guid = "ED3A6B78-28A0-40C9-9781-24A0B9A84104"_guid;

  /// Asks for a name, then stores the pending values as profile `number`.
  EFI_STATUS (*SaveUserDefault)(UINTN number);
  /// Puts the stored profile into the pending values and says so. Nothing changes when it no longer fits.
  /// A profile also holds the settings that a user may not change, so while a password guards setup, only the
  /// administrator may load one; a user gets EFI_ACCESS_DENIED.
  EFI_STATUS (*LoadUserDefault)(UINTN number);
  /// The same with a profile file, chosen in a file dialog. Null until the file dialog is available.
  EFI_STATUS (*SaveProfileToDisk)();
  EFI_STATUS (*LoadProfileFromDisk)();
};
static_assert(sizeof(UserDefaultProtocol) == 4 * sizeof(void*));

}  // namespace foyer
