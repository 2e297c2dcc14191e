#include "update/copydriver/CopyDriver.h"

#include "core/lib/DevicePath.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "platform/protocols/Kitloader.h"
#include "platform/uefi/BlockIo.h"
#include "strings/Tokens.h"
#include "ui/application/Application.h"
#include "ui/files/File.h"
#include "ui/files/Volumes.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/ListPopup.h"
#include "ui/popups/MessageBox.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

constexpr std::u16string_view DriverFolder = u"SATADRV";
constexpr size_t CopyBufferSize = 4096;

constinit const CopyDriverProtocol gCopyDriver = {.Run = CopyDriverRun};

/// The box that names the file being copied, over the setup page, and the timer that keeps the page's clock going.
struct CopyBox {
  PopupScreen Screen;
  UiMessageBox Box;
};

struct CopyState {
  CopyBox* Box;
  EFI_EVENT Timer;
};
constinit CopyState gCopy{};

void ShowBox() {
  const DrawingGuard guard;
  gCopy.Box->Box.Erase();
  if (!Failed(gCopy.Box->Box.Draw())) UpdateScreen();
}

EFI_STATUS OpenCopyProgress(std::u16string_view text) {
  auto box = TRY(Make<CopyBox>());
  TRY(box->Screen.Status());
  box->Box.SetStyle(Without(PopupStyle::Default, PopupStyle::CloseButton));
  TRY(box->Box.Initialize(HiiGetString(Str::CopyDriver), text, MessageBoxType::TextOnly));
  gCopy.Box = box.Release();
  ShowBox();
  StartPageClock(gCopy.Timer);
  CatchUpPageClock(gCopy.Timer);
  return EFI_SUCCESS;
}

void CloseCopyProgress() {
  Owned<CopyBox>(std::exchange(gCopy.Box, nullptr)).Reset();
  StopPageClock(gCopy.Timer);
}

void ShowFileName(std::u16string_view name) {
  if (gCopy.Box == nullptr) return;
  auto title = String::Copy(name);
  if (!title) return;
  gCopy.Box->Box.Title = std::move(*title);
  ShowBox();
}

bool HasNode(EFI_HANDLE handle, uint8_t type, uint8_t subType) {
  const auto path = DevicePathView::OfHandle(handle);
  if (!path) return false;
  for (const DevicePathNode node : *path) {
    if (node.Type() == type && node.SubType() == subType) return true;
  }
  return false;
}

EFI_STATUS FindSupportCdVolume(EFI_HANDLE handle) {
  if (!HasNode(handle, CDROM_DEVICE_PATH::NodeType, CDROM_DEVICE_PATH::NodeSubType)) return EFI_UNSUPPORTED;
  const auto root = OpenFile::OpenRoot(handle);
  if (!root || !root->Open(DriverFolder, EFI_FILE_MODE_READ)) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

EFI_STATUS FindUsbVolume(EFI_HANDLE handle) {
  return HasNode(handle, USB_DEVICE_PATH::NodeType, USB_DEVICE_PATH::NodeSubType) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

enum class Ask : uint8_t { No, Yes };

/// The volume that the filter accepts: without asking the last in handle order, else the one the user picks.
Result<EFI_HANDLE> SelectFilteredVolume(Ask ask, EFI_STATUS (*filter)(EFI_HANDLE)) {
  const auto volumes = EnumerateFileSystems(false);
  if (!volumes) return EFI_UNSUPPORTED;
  Vector<EFI_HANDLE> handles;
  Vector<String> rows;
  for (const VolumeRecord& volume : *volumes) {
    if (Failed(filter(volume.Handle))) continue;
    TRY(handles.Append(volume.Handle));
    // The disk's own name; a disk that gives none is known by its partition.
    String disk = TRY(GetVolumeDeviceName(volume.Handle));
    TRY(rows.Append(!disk.empty() ? std::move(disk) : TRY(String::Copy(volume.Name))));
  }
  if (handles.empty()) return EFI_UNSUPPORTED;
  if (ask == Ask::No) return handles.back();
  return handles[TRY(ShowListPopup(HiiGetString(Str::CopySelectDisk), std::move(rows)))];
}

EFI_STATUS CopyFileToDir(const OpenFile& source, const FileInfo& info, const OpenFile& target, MutableByteSpan buffer) {
  if (info.IsDirectory()) return EFI_SUCCESS;
  constexpr uint64_t ReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
  if (auto existing = target.Open(info.Name, ReadWrite)) {
    // A delete that did not delete answers with a warning: a folder that holds files would take the copy's place.
    const EFI_STATUS deleted = existing->Delete();
    if (deleted != EFI_SUCCESS) return Failed(deleted) ? deleted : EFI_ACCESS_DENIED;
  }
  const OpenFile copy =
      TRY(target.Open(info.Name, ReadWrite | EFI_FILE_MODE_CREATE, info.Head.Attribute & ~EFI_FILE_READ_ONLY));
  ShowFileName(info.Name);
  for (;;) {
    const MutableByteSpan read = TRY(source.Read(buffer));
    if (read.empty()) break;
    TRY(copy.Write(read));
  }
  return copy.Flush();
}

EFI_STATUS CopyDirectoryTree(const OpenFile& source, const OpenFile& target, MutableByteSpan buffer, int depth = 0) {
  // A disc whose folders lead down so far is damaged, perhaps with a folder that holds itself.
  if (depth > DeepestFolder) return EFI_VOLUME_CORRUPTED;
  const auto own = source.Info();
  if (!own) return EFI_UNSUPPORTED;
  if (!own->IsDirectory()) return EFI_SUCCESS;
  for (;;) {
    auto entry = TRY(source.ReadEntry());
    if (!entry) return EFI_SUCCESS;
    if (entry->Name.empty()) return EFI_VOLUME_CORRUPTED;
    if (entry->Name == u"." || entry->Name == u"..") continue;
    const OpenFile from = TRY(source.Open(entry->Name, EFI_FILE_MODE_READ));
    if (entry->IsDirectory()) {
      const OpenFile to = TRY(target.Open(entry->Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE,
                                          EFI_FILE_DIRECTORY));
      TRY(CopyDirectoryTree(from, to, buffer, depth + 1));
    } else {
      TRY(CopyFileToDir(from, *entry, target, buffer));
    }
  }
}

EFI_STATUS CopyDriverFolder(EFI_HANDLE sourceHandle, EFI_HANDLE targetHandle) {
  const OpenFile sourceRoot = TRY(OpenFile::OpenRoot(sourceHandle));
  const OpenFile targetRoot = TRY(OpenFile::OpenRoot(targetHandle));
  const OpenFile folder = TRY(sourceRoot.Open(DriverFolder, EFI_FILE_MODE_READ));
  Buffer buffer = TRY(Buffer::WithSize(CopyBufferSize));
  TRY(OpenCopyProgress(HiiGetString(Str::CopyFiles)));
  const EFI_STATUS status = CopyDirectoryTree(folder, targetRoot, buffer.Span());
  CloseCopyProgress();
  return status;
}

/// Discs and USB disks get their file systems only once their controllers are connected.
void ConnectRemovableMedia() {
  const auto handles = LocateHandles(EFI_BLOCK_IO_PROTOCOL::Guid);
  if (!handles) return;
  for (const EFI_HANDLE handle : *handles) {
    const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
    if (blocks != nullptr && blocks->Media != nullptr && blocks->Media->RemovableMedia) {
      gBootServices->ConnectController(handle, nullptr, nullptr, true);
    }
  }
}

}  // namespace

EFI_STATUS InstallCopyDriverProtocol() {
  if (LocateProtocol<CopyDriverProtocol>() != nullptr) return EFI_SUCCESS;
  return InstallProtocol(gCopyDriver).Status();
}

EFI_STATUS CopyDriverRun() {
  TRY(RequireProtocol<PostManagerProtocol>());
  ConnectRemovableMedia();
  Str message;
  EFI_STATUS status;
  const auto source = SelectFilteredVolume(Ask::No, FindSupportCdVolume);
  if (!source) {
    status = source.Status();
    message = Str::CopyInsertDisc;
  } else if (const auto target = SelectFilteredVolume(Ask::Yes, FindUsbVolume); !target) {
    status = target.Status();
    if (status == EFI_ABORTED) return status;
    message = Str::CopyConnectUsb;
  } else {
    status = CopyDriverFolder(*source, *target);
    if (!Failed(status)) return EFI_SUCCESS;
    message = Str::CopyFailed;
  }
  static_cast<void>(ShowMessageByTokens(Str::CopyDriver, message, MessageBoxType::Ok));
  return status;
}

}  // namespace foyer
