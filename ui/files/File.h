// Open files and directories of a file system, and what a volume says about them.
#pragma once

#include <optional>

#include "core/lib/FatCheck.h"
#include "core/lib/String.h"
#include "platform/uefi/SimpleFileSystem.h"

namespace foyer {

/// The longest file name that FAT allows, and so the longest that is taken from a volume.
inline constexpr size_t MaximumFileNameLength = 255;
/// How deep a walk down through folders goes: each level holds an open folder and a frame of the small stack, and a
/// folder that holds itself would lead down for ever.
inline constexpr int DeepestFolder = 16;

/// A file's information as a volume gave it: the fixed head and the name, checked and copied.
struct FileInfo {
  EFI_FILE_INFO Head = {};
  String Name;

  bool IsDirectory() const { return (Head.Attribute & EFI_FILE_DIRECTORY) != 0; }
  bool IsHidden() const { return (Head.Attribute & EFI_FILE_HIDDEN) != 0; }
  bool IsReadOnly() const { return (Head.Attribute & EFI_FILE_READ_ONLY) != 0; }
  /// The record laid out as the file protocol lays it out, with `Size` to match.
  Result<Buffer> Record() const;
};

/// Reads a record that a volume handed out. The name ends at its terminator or with the record; an overlong name, or
/// one with control characters or path separators in it, is EFI_VOLUME_CORRUPTED. A root's name is empty.
Result<FileInfo> ParseFileInfo(ByteSpan record);

/// Owns one open file or directory, and closes it when it goes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(EFI_FILE_PROTOCOL* adopted) : file_(adopted) {}
  OpenFile(OpenFile&& other) noexcept : file_(other.Release()) {}
  OpenFile& operator=(OpenFile&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~OpenFile() { Reset(); }

  /// The root folder of the file system on `volume`. EFI_VOLUME_CORRUPTED, without asking its driver, for a FAT
  /// volume whose root folder leads back into itself, which the driver would never come back from.
  static Result<OpenFile> OpenRoot(EFI_HANDLE volume);
  /// A file named relative to this directory. `mode` is a combination of the EFI_FILE_MODE flags; `attributes` are
  /// those of a file or folder that EFI_FILE_MODE_CREATE makes.
  Result<OpenFile> Open(std::u16string_view name, uint64_t mode, uint64_t attributes = 0) const;

  EFI_FILE_PROTOCOL* Get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }

  /// An information record of the given type, of at most `limit` bytes. The size query must answer
  /// EFI_BUFFER_TOO_SMALL; an error that it answers instead is the result, and a success, which brings no record,
  /// EFI_DEVICE_ERROR.
  Result<Buffer> GetInfo(const EFI_GUID& type, size_t limit = 4096) const;
  Result<FileInfo> Info() const;

  /// Of a directory: goes back to its first entry.
  EFI_STATUS Rewind() const;
  /// Of a directory: the next entry, nothing at the end. An entry whose name cannot be used comes back nameless. A
  /// damaged folder whose entries come round again, or that gives more than a FAT folder holds, ends there.
  Result<std::optional<FileInfo>> ReadEntry() const;

  EFI_STATUS Write(ByteSpan bytes) const;
  /// Reads from the current position into `into`, and answers the part that was filled: less at the end of the file.
  Result<MutableByteSpan> Read(MutableByteSpan into) const;
  /// Reads as much as there is, up to `limit` bytes.
  Result<Buffer> ReadAll(size_t limit) const;
  EFI_STATUS Flush() const;
  /// Gives the file another name in the same directory.
  EFI_STATUS Rename(std::u16string_view name) const;
  /// Removes the file from its volume, and closes it in every case.
  EFI_STATUS Delete();

  [[nodiscard]] EFI_FILE_PROTOCOL* Release() { return std::exchange(file_, nullptr); }
  void Reset(EFI_FILE_PROTOCOL* adopted = nullptr);

 private:
  EFI_FILE_PROTOCOL* file_ = nullptr;
  // Of a directory, since the start or the last rewind: as reading moves the position, so it moves these.
  mutable size_t entriesRead_ = 0;
  mutable String firstName_;
};

}  // namespace foyer
