// A look at a FAT volume's own records before its file system is opened, for the damage that the firmware's FAT driver
// never comes back from: a root folder whose chain of clusters leads back into itself.
#pragma once

#include "core/lib/FunctionRef.h"
#include "core/lib/Memory.h"

namespace foyer {

/// FAT holds at most this many entries in a folder, the root folder of FAT32 included.
inline constexpr size_t MaximumFolderEntries = 65536;

/// Fills `into` with the volume's bytes from `offset` on.
using VolumeReader = FunctionRef<EFI_STATUS(uint64_t offset, MutableByteSpan into)>;

/// EFI_VOLUME_CORRUPTED when the volume is laid out as FAT32 and its root folder's chain of clusters runs on past the
/// most that a folder can hold, as a chain that leads back into itself does. Success for anything else, a volume that
/// cannot be read included: the file system's own driver judges those.
EFI_STATUS CheckFatRootFolder(VolumeReader read);

/// The same for the volume on this handle, read through its disk.
EFI_STATUS CheckFatRootFolder(EFI_HANDLE volume);

}  // namespace foyer
