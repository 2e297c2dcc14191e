// The file-system volumes that a user can choose from, and the directories of the one chosen.
#pragma once

#include "core/lib/DevicePath.h"
#include "ui/files/File.h"

namespace foyer {

struct VolumeRecord {
  EFI_HANDLE Handle = nullptr;
  /// The device's name and the partition's number, for the disk list. Kept as text rather than as a string token of
  /// its own: tokens are never freed, and the volumes are listed afresh each time the list opens.
  String Name;
  /// On a USB device; the list shows another icon for those.
  bool Usb = false;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* FileSystem = nullptr;
};

/// Every volume with a device path, in handle order; with `writableOnly`, only those that say they can be written. The
/// firmware's status when there are no volumes at all.
Result<Vector<VolumeRecord>> EnumerateFileSystems(bool writableOnly);

/// What the disk's driver calls it or, when it says nothing, the volume's label: cut short, without trailing blanks.
/// Empty when neither says anything.
Result<String> GetVolumeDeviceName(EFI_HANDLE volume);

/// True also when the volume cannot be asked.
bool IsVolumeReadOnly(EFI_HANDLE volume);

/// "<device name> (Partition <n>)", with the number of the path's first hard-drive node, or 0.
Result<String> GetVolumeDisplayName(EFI_HANDLE volume, DevicePathView volumePath);

/// The entries of a directory: first the folders (behind a ".." that leads up, unless it is a root), then the files
/// that match `pattern`, each group in the directory's order. Hidden entries are left out.
Result<Vector<FileInfo>> ReadDirectoryEntries(const OpenFile& directory, std::u16string_view pattern);

/// "*" stands for any characters, but at the end of the pattern for at least one; "?" for one. Letters are compared
/// without regard to case.
bool MatchWildcard(std::u16string_view pattern, std::u16string_view name);

}  // namespace foyer
