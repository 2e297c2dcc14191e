// An open file or folder of a UEFI file system, closed when its owner goes.
#pragma once

#include "core/lib/Memory.h"
#include "platform/uefi/SimpleFileSystem.h"

namespace foyer {

class File {
 public:
  File() = default;
  explicit File(EFI_FILE_PROTOCOL* adopted) : file_(adopted) {}
  File(File&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
  File& operator=(File&& other) noexcept {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    return *this;
  }
  ~File() { Close(); }

  /// The root folder of the file system on `volume`. EFI_VOLUME_CORRUPTED, without asking its driver, for a FAT volume
  /// whose root folder leads back into itself, which the driver would never come back from.
  static Result<File> OpenVolume(EFI_HANDLE volume);

  Result<File> Open(const CHAR16* name, uint64_t mode) const;
  /// The whole of `data` at the start of the file; a short write is EFI_DEVICE_ERROR.
  EFI_STATUS WriteFromStart(ByteSpan data) const;

  EFI_FILE_PROTOCOL* Get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  void Close() {
    EFI_FILE_PROTOCOL* file = std::exchange(file_, nullptr);
    if (file != nullptr) file->Close(file);
  }

 private:
  EFI_FILE_PROTOCOL* file_ = nullptr;
};

}  // namespace foyer
