// Sections of the files in the firmware volumes.
#pragma once

#include "core/lib/Vector.h"
#include "platform/uefi/FirmwareVolume2.h"

namespace foyer {

/// The section's data, from the first volume that has it.
Result<Buffer> ReadFirmwareSection(const EFI_GUID& file, uint8_t sectionType = EFI_SECTION_RAW, size_t instance = 0);

/// The data behind the GUID of the file's freeform section with this subtype, from one volume or the first that has it.
Result<Buffer> ReadFreeformSection(EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file,
                                   const EFI_GUID& subtype);
Result<Buffer> ReadFreeformSection(const EFI_GUID& file, const EFI_GUID& subtype);

}  // namespace foyer
