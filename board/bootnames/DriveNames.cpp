/*
 * Walks the boot options in memory and replaces the description of each whose path begins at a
 * hard drive partition. The short path is first expanded to a full one, which leads to the
 * partition and from there to the whole disk that has the label and the model. The new text is
 * built on the current description, so a second run over the same options would add the drive
 * twice.
 */
#include "board/bootnames/DriveNames.h"

#include "board/bootnames/SataPorts.h"
#include "core/boot/BootOptions.h"
#include "core/boot/ShortPaths.h"
#include "core/lib/Device.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/SimpleFileSystem.h"

namespace foyer {
namespace {

/// What the boot pages have room for, terminator included.
constexpr size_t LongestName = 100;

/// A driver's name for the drive, cut to what the name has room for and without the blanks that pad it.
std::u16string_view DriveModel(EFI_HANDLE drive) {
  const CHAR16* name = GetDeviceName(drive);
  if (name == nullptr) return {};
  size_t length = 0;
  while (length < LongestName - 1 && name[length] != 0) ++length;
  std::u16string_view model(name, length);
  while (model.ends_with(u' ')) model.remove_suffix(1);
  return model;
}

Result<String> NameWithDrive(std::u16string_view name, std::string_view label, std::u16string_view model) {
  String named;
  if (!label.empty()) {
    named = TRY(Format(u"%s (%a: %s)", name, label, model));
  } else if (!model.empty()) {
    named = TRY(Format(u"%s (%s)", name, model));
  } else {
    named = TRY(String::Copy(name));
  }
  // Cuts the finished name, so a long description can push out part of the drive.
  named.Truncate(LongestName - 1);
  return named;
}

}  // namespace

void RenameHardDriveBootOptions() {
  for (BootOption& option : gBootOptions) {
    const DevicePathView path = option.Path();
    if (!path.FirstNode().Is<HARDDRIVE_DEVICE_PATH>()) continue;
    // On an error the option keeps its description.
    if (auto named = BuildBootOptionDriveName(path, option.Description)) option.Description = std::move(*named);
  }
}

Result<String> BuildBootOptionDriveName(DevicePathView path, std::u16string_view name) {
  const DevicePath expanded = TRY(ExpandHardDrivePath(path));
  // The missing drive is a successful result, so the note does reach the description.
  if (!LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, expanded)) return Format(u"%s (Drive not present)", name);

  // The handle found is that of the partition; label and model are asked of its disk.
  const EFI_HANDLE drive = GetWholeDiskHandle(TRY(LocateDevice(EFI_BLOCK_IO_PROTOCOL::Guid, expanded)).Handle);
  return NameWithDrive(name, GetSataPortLabel(drive), DriveModel(drive));
}

}  // namespace foyer
