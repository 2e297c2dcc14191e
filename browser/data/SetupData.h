// The setup data: the board's own pages, compiled by the firmware build and stored beside the driver.
#pragma once

#include "browser/data/SetupLists.h"

namespace foyer {

struct SetupData {
  /// The static lists. Their pages have no handle, and their controls hold offsets in place of opcodes.
  SetupLists Lists;
  /// The control at the start of the control area, which spaces the root page's entries.
  ControlRecord* FirstControl = nullptr;
  Vector<FormSetSizeEntry> FormSetSizes;
  Vector<SpecialControlRecord> SpecialControls;
};

/// Empty until `SetSetupDataPointers` has succeeded.
extern SetupData gSetupData;

/// The setup data in the image's own firmware file.
Result<Buffer> LocateSetupDataSection(EFI_HANDLE image);

/// Checks every offset and index of the stored form, and takes its records into `gSetupData`. Damaged data is
/// EFI_VOLUME_CORRUPTED. Opcode offsets can only be checked later, against the forms package.
EFI_STATUS SetSetupDataPointers(ByteSpan stored);

/// Undoes it, for a driver entry that fails.
void ReleaseSetupData();

}  // namespace foyer
