// Loaded images: the driver's and the board's, and pretend loaders that only record their launch.
#pragma once

#include <functional>
#include <list>

#include "platform/uefi/LoadedImage.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

/// The contents of a file that boots an operating system, which ends the run.
Bytes BootingLoader(std::string_view name);
/// The contents of a file that starts, and comes back with this status.
Bytes ReturningLoader(std::string_view name, EFI_STATUS status);

struct Launch {
  std::string Name;
  /// As it was given to LoadImage, in text form.
  std::u16string Path;
  Bytes LoadOptions;
  bool BootPolicy;
  /// The watchdog's setting at that moment.
  size_t WatchdogSeconds;
};

class Images {
 public:
  /// Every loader that was started since power-on.
  std::vector<Launch> Launches;
  std::vector<std::string> LaunchedNames() const;
  /// Runs as the code of every loader, before it boots or returns.
  std::function<void(const Launch&)> OnLaunch;
  /// LoadImage answers EFI_SECURITY_VIOLATION for these, with a handle that the caller must unload.
  std::vector<std::string> Untrusted;
  size_t WatchdogSeconds = 0;

  EFI_HANDLE DriverImage() const { return driver_; }
  EFI_HANDLE BoardImage() const { return board_; }

  // For the other parts of the firmware.
  void PowerOn(EFI_SYSTEM_TABLE& table);

 private:
  struct Image {
    EFI_HANDLE Handle;
    EFI_LOADED_IMAGE_PROTOCOL Protocol;
    Bytes FilePath;
    Bytes Contents;
    Launch Record;
  };

  Image& Add(EFI_HANDLE parent, EFI_HANDLE device, Bytes filePath);
  Image* FindLoader(EFI_HANDLE handle);
  EFI_STATUS LoadImage(BOOLEAN bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* source,
                       UINTN sourceSize, EFI_HANDLE* handle);
  EFI_STATUS StartImage(EFI_HANDLE handle, UINTN* exitDataSize, CHAR16** exitData);
  EFI_STATUS UnloadImage(EFI_HANDLE handle);
  EFI_STATUS SetWatchdogTimer(UINTN seconds, uint64_t, UINTN, const CHAR16*);

  std::list<Image> images_;
  EFI_SYSTEM_TABLE* table_ = nullptr;
  EFI_HANDLE driver_ = nullptr;
  EFI_HANDLE board_ = nullptr;
};

}  // namespace foyer::test
