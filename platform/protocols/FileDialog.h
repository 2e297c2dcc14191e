// Foyer's file dialog, for the setup callbacks of other drivers: the user picks a disk, a folder and a file name.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// The operations take no pointer to the protocol. Both need the graphical screen, and answer EFI_ABORTED when the
/// user left without saving or loading.
struct FileDialogProtocol {
  static constexpr EFI_GUID Guid = "53EC3805-A8DD-4604-ABD3-233B52A93081"_guid;

  /// Writes the bytes to a file on a writable disk. `pattern`, such as "*.TXT", says which files are listed, and gives
  /// a name that does not match it the pattern's extension. A file that is replaced stays as it was until the new one
  /// is complete.
  EFI_STATUS (*SaveFile)(const CHAR16* pattern, const void* data, UINTN size);
  /// Reads a file of at most `limit` bytes into pool, which the caller frees.
  EFI_STATUS (*LoadFile)(const CHAR16* pattern, UINTN limit, void** data, UINTN* size);
};

}  // namespace foyer
