#include "core/boot/Launch.h"

#include "browser/security/DiskSecurity.h"
#include "core/Driver.h"
#include "core/HookTable.h"
#include "core/boot/Bbs.h"
#include "core/boot/BootFlow.h"
#include "core/boot/ShortPaths.h"
#include "core/lib/Debug.h"
#include "core/lib/Device.h"
#include "core/lib/Event.h"
#include "core/lib/FatCheck.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/BootGraphics.h"
#include "core/post/PostImage.h"
#include "core/post/PostStatus.h"
#include "core/post/TextScreen.h"
#include "platform/uefi/BlockIo.h"
#include "platform/uefi/FirmwareVolume2.h"
#include "platform/uefi/LoadedImage.h"
#include "platform/uefi/SimpleFileSystem.h"
#include "platform/uefi/SimpleTextOutput.h"

namespace foyer {
namespace {

constexpr uint32_t ReadyToBootCode = 0x03051001;
constexpr uint32_t LoadErrorCode = 0x03051002;
constexpr uint32_t StartErrorCode = 0x03051003;

/// Whether a failure is reported as a status code. The fallback files are only tried, so theirs are not.
enum class Failures : bool { Quiet, Reported };

/// Waits for the started image to ask for a text screen.
constinit Event gBootScreenEvent;

void ShowCursor(bool visible) {
  if (auto* console = gSystemTable->ConOut) console->EnableCursor(console, visible);
}

void BootScreenCleanupNotify(EFI_EVENT, void*) {
  InvalidateBgrt();
  ClearGraphicsScreen();
  if (auto* console = gSystemTable->ConOut) console->ClearScreen(console);
  gBootScreenEvent.Close();
  ShowCursor(true);
}

void AnnounceImageStart() {
  CallBeforeEfiBootHook();
  gBootScreenEvent.Close();
  SignalProtocolEvent(BeforeBootEventGuid);
  gBootScreenEvent =
      RegisterProtocolNotifyCallback(TextApplicationStartedGuid, BootScreenCleanupNotify, nullptr).ValueOr();
  RestoreImageGraphicsMode();
}

void AnnounceLegacyStart() {
  CallBeforeLegacyBootHook();
  RemoveBgrt();
}

Result<EFI_HANDLE> LoadImage(DevicePathView path) {
  // The firmware's FAT driver would never come back from a volume whose root folder leads back into itself.
  if (const auto volume = LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, path)) {
    TRY(CheckFatRootFolder(volume->Handle));
  }
  EFI_HANDLE image = nullptr;
  const EFI_STATUS status = gBootServices->LoadImage(true, gImageHandle, path.Get(), nullptr, 0, &image);
  // An image that fails verification is loaded all the same, but must not run.
  if (status == EFI_SECURITY_VIOLATION && image != nullptr) gBootServices->UnloadImage(image);
  if (Failed(status)) return status;
  return image;
}

/// Reading makes the drive notice a medium that has been changed.
void TouchMedium(EFI_HANDLE volume) {
  auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
  // Another driver's block device need not tell of its media; there is nothing to read it by.
  if (blocks == nullptr || blocks->Media == nullptr) return;
  if (auto block = Buffer::Uninitialized(blocks->Media->BlockSize)) {
    blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, block->size(), block->data());
  }
}

/// The file system that a path names when it names no file.
Result<EFI_HANDLE> FindVolume(DevicePathView path) {
  if (auto volume = ExpandUsbShortFormPath(path)) return volume;
  const auto located = LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, path);
  if (!located || !located->Remaining.empty()) return EFI_NOT_FOUND;
  return located->Handle;
}

Result<EFI_HANDLE> LoadBootImage(DevicePathView path) {
  const auto expanded = ExpandHardDrivePath(path);
  if (expanded) path = *expanded;

  if (auto image = LoadImage(path)) return image;
  if (Succeeded(RepairBootDevice(path))) {
    if (auto image = LoadImage(path)) return image;
  }
  const EFI_HANDLE volume = TRY(FindVolume(path));
  TouchMedium(volume);
  return LoadDefaultBootFile(volume);
}

EFI_STATUS StartImage(EFI_HANDLE image, ByteSpan loadOptions) {
  ShowCursor(false);
  if (auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image)) {
    loaded->LoadOptions = loadOptions.data();
    loaded->LoadOptionsSize = static_cast<uint32_t>(loadOptions.size());
  }
  AnnounceImageStart();
  const EFI_STATUS status = gBootServices->StartImage(image, nullptr, nullptr);
  gBootScreenEvent.Close();
  CallAfterEfiBootHook();
  ClearGraphicsScreen();
  // Also after a failure: the screen has just been cleared, so the next image must not be told that the logo is up.
  InvalidateBgrt();
  return status;
}

EFI_STATUS BootImage(DevicePathView path, ByteSpan loadOptions, Failures failures) {
  const ApplicationTpl tpl;
  const auto image = LoadBootImage(path);
  const EFI_STATUS status = image ? StartImage(*image, loadOptions) : image.Status();
  if (Succeeded(status)) return status;

  if (failures == Failures::Reported) ReportStatusCodeEx(StatusCodeType::Error, image ? StartErrorCode : LoadErrorCode);
  if (image) {
    ClearConsole(BrightText);
    MarkAllRowsDirty();
  }
  return status;
}

EFI_STATUS BootLegacyDevice(DevicePathView path) {
  LeaveGraphicsConsole();
  AnnounceLegacyStart();
  const auto bios = LocateLegacyBios();
  const EFI_STATUS status = bios ? (*bios)->LegacyBoot(*bios, path.Get(), 0, nullptr) : bios.Status();
  CallAfterLegacyBootHook();
  return status;
}

EFI_STATUS BootByOtherMeans(DevicePathView path) {
  IsLegacyPath(path) ? AnnounceLegacyStart() : AnnounceImageStart();
  const auto* alternate = LocateProtocol<AlternateBootProtocol>();
  return alternate != nullptr ? alternate->Boot() : EFI_UNSUPPORTED;
}

EFI_STATUS LaunchBootOption(DevicePathView path, ByteSpan loadOptions, Failures failures) {
  const bool singleAttempt = gPendingBootFlow == BootFlow::SingleAttempt;
  if (singleAttempt) gPostStatus = PostStatus::Booting;
  const ScopedValue booting(gPostStatus, PostStatus::Booting);
  StopRunningAnimations();

  TRY(SignalEventGroup(EFI_EVENT_GROUP_READY_TO_BOOT));
  ReportStatusCodeEx(StatusCodeType::Progress, ReadyToBootCode);
  HddSecurityBeforeBoot();
  if (singleAttempt) return BootByOtherMeans(path);

  ResizeTextScreen(FullTextScreen);
  return IsLegacyPath(path) ? BootLegacyDevice(path) : BootImage(path, loadOptions, failures);
}

EFI_STATUS LaunchAsCurrent(const BootOption& option) {
  // Copies, because the image may come back into setup, which can replace the option.
  const DevicePath path = TRY(DuplicateDevicePath(option.Path()));
  const Buffer loadOptions = TRY(Buffer::Copy(option.OptionalData));

  WriteVariable(u"BootCurrent", EFI_GLOBAL_VARIABLE, VolatileRuntime, BytesOf(option.Number));
  const EFI_STATUS status = LaunchBootOption(path, loadOptions, Failures::Reported);
  DeleteVariable(u"BootCurrent", EFI_GLOBAL_VARIABLE, VolatileRuntime);
  return status;
}

/// Launches the path that each handle with the protocol gives, until one starts.
EFI_STATUS BootFromAny(const EFI_GUID& protocol, FunctionRef<Result<DevicePath>(EFI_HANDLE)> pathOn) {
  EFI_STATUS status = EFI_UNSUPPORTED;
  for (const EFI_HANDLE handle : LocateHandles(protocol).ValueOr()) {
    const auto path = pathOn(handle);
    if (path) status = LaunchBootOption(*path, {}, Failures::Quiet);
    if (Succeeded(status)) break;
  }
  return status;
}

}  // namespace

Result<EFI_HANDLE> LoadDefaultBootFile(EFI_HANDLE volume) {
  return LoadImage(TRY(FileDevicePathForHandle(volume, DefaultBootFile)));
}

EFI_STATUS BootOptionByNumber(uint16_t number, std::span<const uint16_t> following) {
  const BootOption* option = FindBootOption(number);
  if (option == nullptr) return EFI_NOT_FOUND;
  if (gPendingBootFlow != BootFlow::SingleAttempt) {
    SetBbsPriorities(following.empty() ? std::span<const uint16_t>(&number, 1) : following);
  }
  return LaunchAsCurrent(*option);
}

EFI_STATUS LaunchBootMenuEntry(size_t index, LegacyGroups groups) {
  CallBootMenuLaunchHook();
  if (gBootOptions.empty()) return EFI_NOT_FOUND;
  const auto entry = FindBootEntry(index, groups);
  if (!entry) return EFI_OUT_OF_RESOURCES;
  // Before `BootCurrent` is written, so that a launch that cannot happen leaves none behind.
  if (entry->Option->IsLegacy() && Failed(MoveLegacyDeviceFirst(*entry->Option, entry->Device))) return EFI_UNSUPPORTED;
  return LaunchAsCurrent(*entry->Option);
}

EFI_STATUS BootFvFile(const EFI_GUID& file) {
  const MEDIA_FW_VOL_FILEPATH_DEVICE_PATH node = {NodeHeader<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(), file};
  return BootFromAny(EFI_FIRMWARE_VOLUME2_PROTOCOL::Guid, [&node](EFI_HANDLE volume) -> Result<DevicePath> {
    return AppendDevicePathNode(TRY(DevicePathView::OfHandle(volume)), BytesOf(node));
  });
}

EFI_STATUS BootFilePath(std::u16string_view fileName) {
  return BootFromAny(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid,
                     [fileName](EFI_HANDLE volume) { return FileDevicePathForHandle(volume, fileName); });
}

}  // namespace foyer
