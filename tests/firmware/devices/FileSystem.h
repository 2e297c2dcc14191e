// A file system in memory that behaves like FAT. In paths, either slash separates names, and case does not matter.
#pragma once

#include <list>
#include <memory>

#include "platform/uefi/SimpleFileSystem.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

class FileSystem {
 public:
  FileSystem();
  ~FileSystem();

  std::u16string Label;
  /// A write that would take the files' total size above this fails with EFI_VOLUME_FULL.
  uint64_t Capacity = uint64_t{1} << 30;
  bool ReadOnly = false;
  /// Like a volume without long names, refuses to create a name of more than eight characters before its extension.
  bool ShortNamesOnly = false;
  /// These fail with EFI_DEVICE_ERROR; a rename is a SetInfo that changes the name.
  Fault ReadFailure, WriteFailure, FlushFailure, RenameFailure;
  /// So does every write to a file of one of these names, given without its folder.
  std::vector<std::u16string> Unwritable;

  /// Both make the folders on the way.
  FileSystem& Put(std::u16string_view path, Bytes contents);
  FileSystem& MakeFolder(std::u16string_view path);
  void Remove(std::u16string_view path);
  /// Gives a file or folder the hidden attribute.
  FileSystem& Hide(std::u16string_view path);
  /// Gives a file the read-only attribute, which refuses every opening of it for writing.
  FileSystem& Protect(std::u16string_view path);
  /// Damage that a FAT volume can have, as a driver that reads on through it shows it. A looped folder's chain of
  /// clusters leads back, so that after its last entry come those from entry `from` on, again and again for ever. From
  /// 0, the first, the chain leads back to the folder's start.
  FileSystem& Loop(std::u16string_view folder, size_t from = 0);
  /// The folder holds itself as well, under `name`, as one whose entry points at its own first cluster does.
  FileSystem& Nest(std::u16string_view folder, std::u16string_view name);
  /// Like a driver lost in a damaged volume: opening the volume never comes back, and holds the priority at
  /// TPL_CALLBACK while it waits.
  bool Stuck = false;
  bool Has(std::u16string_view path) const;
  /// Empty when there is no such file.
  Bytes Get(std::u16string_view path) const;
  /// The path of every file, in UTF-8, like "EFI/BOOT/BOOTX64.EFI".
  std::vector<std::string> List() const;
  size_t OpenFiles() const;

  // For the other parts of the firmware.
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* Protocol() { return &protocol_; }
  void PowerOff();
  /// While it is away, files that are still open answer EFI_NO_MEDIA.
  bool Present = true;

 private:
  struct Node;
  class OpenFile;
  struct VolumeProtocol : EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
    FileSystem* Owner;
  };

  Node& Make(std::u16string_view path, bool folder);

  VolumeProtocol protocol_;
  std::shared_ptr<Node> root_;
  std::list<OpenFile> open_;
};

}  // namespace foyer::test
