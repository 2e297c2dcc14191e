// Makes a firmware volume that lies in memory visible to the platform's firmware volume driver: a read-only block
// protocol and a memory-mapped device path on a new handle, on which that driver then puts a Firmware Volume 2
// protocol.
#pragma once

#include "core/lib/Vector.h"

namespace foyer {

/// `region` holds the volume and is all that may be read: a header, block map or length that reaches past it is
/// EFI_VOLUME_CORRUPTED. The handle stays for the rest of the boot, which ends in a reset.
Result<EFI_HANDLE> InstallMemoryFvb(ByteSpan region);

}  // namespace foyer
