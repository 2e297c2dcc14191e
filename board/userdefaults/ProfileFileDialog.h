// The file dialog in which the user saves the pending setup values as a profile file on a disk, or restores them from
// one. It lists only the profile files of this board and firmware, and shows the header of the one chosen.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of the setup-start hook, after the profiles' protocol is installed: adds the two operations on files to it.
EFI_STATUS ProfileToDiskHook();

/// The operations of `UserDefaultProtocol` that run the dialog. Loading is the administrator's, as the protocol says.
EFI_STATUS SaveProfileToDisk();
EFI_STATUS LoadProfileFromDisk();

/// Runs the dialog until a profile was saved or restored, or the user left it.
EFI_STATUS RunProfileFileDialog(bool save);

}  // namespace foyer
