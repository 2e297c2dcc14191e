#include "ui/files/Volumes.h"

#include <algorithm>

#include "core/lib/Device.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"

namespace foyer {
namespace {

/// A directory with more entries than these shows only the first of them.
constexpr size_t MaximumEntries = 16384;
/// Of the name that another driver gives its device, where it is shown alone.
constexpr size_t MaximumDeviceNameLength = 100;
/// Of a volume's name in the disk list, partition number included: the rest is cut off.
constexpr size_t MaximumDisplayNameLength = 127;

/// The label of the volume's file system; empty when it has none.
Result<String> VolumeLabel(EFI_HANDLE volume) {
  const auto root = OpenFile::OpenRoot(volume);
  const auto label = root ? root->GetInfo(EFI_FILE_SYSTEM_VOLUME_LABEL_ID) : EFI_NOT_FOUND;
  return label ? Ucs2FromBytes(*label) : String();
}

/// What the disk's driver calls it or, when it says nothing, the volume's label: at most `limit` characters, without
/// trailing blanks. The label tells apart the disks whose drivers give no name, which would all read alike.
Result<String> DeviceName(EFI_HANDLE volume, size_t limit) {
  const CHAR16* given = GetDeviceName(GetWholeDiskHandle(volume));
  String name = given != nullptr ? TRY(String::Copy(given)) : TRY(VolumeLabel(volume));
  name.Truncate(limit);
  size_t length = name.size();
  while (length > 0 && name[length - 1] == u' ') --length;
  name.Truncate(length);
  return name;
}

uint32_t PartitionNumber(DevicePathView path) {
  for (const DevicePathNode node : path) {
    if (const auto drive = node.As<HARDDRIVE_DEVICE_PATH>()) return drive->PartitionNumber;
  }
  return 0;
}

bool IsOnUsb(DevicePathView path) {
  for (const DevicePathNode node : path) {
    if (node.Is<USB_DEVICE_PATH>()) return true;
  }
  return false;
}

Result<FileInfo> ParentEntry() {
  FileInfo parent{.Head = {.Attribute = EFI_FILE_DIRECTORY}};
  parent.Name = TRY(String::Copy(u".."));
  return parent;
}

bool IsDots(const FileInfo& entry) { return entry.Name == u"." || entry.Name == u".."; }

}  // namespace

Result<String> GetVolumeDeviceName(EFI_HANDLE volume) { return DeviceName(volume, MaximumDeviceNameLength); }

bool IsVolumeReadOnly(EFI_HANDLE volume) {
  const auto root = OpenFile::OpenRoot(volume);
  if (!root) return true;
  const auto info = root->GetInfo(EFI_FILE_SYSTEM_INFO::Guid);
  if (!info) return true;
  const auto head = ReadAt<EFI_FILE_SYSTEM_INFO>(*info);
  return !head || head->ReadOnly != 0;
}

Result<String> GetVolumeDisplayName(EFI_HANDLE volume, DevicePathView volumePath) {
  const String device = TRY(DeviceName(volume, SIZE_MAX));
  String name = TRY(Format(u"%s (Partition %d)", device.View(), PartitionNumber(volumePath)));
  name.Truncate(MaximumDisplayNameLength);
  return name;
}

Result<Vector<VolumeRecord>> EnumerateFileSystems(bool writableOnly) {
  const Vector<EFI_HANDLE> handles = TRY(LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid));
  Vector<VolumeRecord> volumes;
  TRY(volumes.Reserve(handles.size()));
  for (const EFI_HANDLE handle : handles) {
    const auto path = DevicePathView::OfHandle(handle);
    auto* files = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(handle);
    if (!path || files == nullptr || (writableOnly && IsVolumeReadOnly(handle))) continue;
    TRY(volumes.Append({handle, TRY(GetVolumeDisplayName(handle, *path)), IsOnUsb(*path), files}));
  }
  return volumes;
}

Result<Vector<FileInfo>> ReadDirectoryEntries(const OpenFile& directory, std::u16string_view pattern) {
  const FileInfo own = TRY(directory.Info());
  if (!own.IsDirectory()) return EFI_INVALID_PARAMETER;

  Vector<FileInfo> folders;
  Vector<FileInfo> files;
  if (!own.Name.empty()) TRY(folders.Append(TRY(ParentEntry())));
  // A folder that cannot go back to its start would list only part of itself, as though that were all.
  TRY(directory.Rewind());
  while (folders.size() + files.size() < MaximumEntries) {
    auto entry = TRY(directory.ReadEntry());
    if (!entry) break;
    // Nameless: its name was damaged or unsafe to open by, and an empty one would open this folder again.
    if (entry->Name.empty() || entry->IsHidden() || IsDots(*entry)) continue;
    if (entry->IsDirectory()) {
      TRY(folders.Append(std::move(*entry)));
    } else if (MatchWildcard(pattern, entry->Name)) {
      TRY(files.Append(std::move(*entry)));
    }
  }
  TRY(folders.Reserve(folders.size() + files.size()));
  for (FileInfo& file : files) TRY(folders.Append(std::move(file)));
  return folders;
}

bool MatchWildcard(std::u16string_view pattern, std::u16string_view name) {
  while (!name.empty()) {
    if (pattern.empty()) return false;
    const char16_t wanted = pattern.front();
    pattern.remove_prefix(1);
    if (wanted == u'*') {
      for (size_t from = 0; from < name.size(); ++from) {
        if (MatchWildcard(pattern, name.substr(from))) return true;
      }
      name = {};
    } else if (wanted == u'?' || ToUpper(wanted) == ToUpper(name.front())) {
      name.remove_prefix(1);
    } else {
      return false;
    }
  }
  return pattern.empty();
}

}  // namespace foyer
