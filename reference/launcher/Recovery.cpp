#include "reference/launcher/Recovery.h"

#include <cstring>

#include "core/lib/ByteReader.h"
#include "core/lib/Debug.h"
#include "core/lib/DevicePath.h"
#include "core/lib/File.h"
#include "core/lib/Services.h"
#include "platform/protocols/BoardFlash.h"
#include "reference/board/chips/SpiFlash.h"
#include "reference/board/services/FirmwareSeal.h"

namespace foyer::reference {
namespace {

/// The platform's list is walked no further than this, whatever its lengths say.
constexpr size_t LongestHobList = 64 * 1024 * 1024;

bool IsOnUsb(EFI_HANDLE volume) {
  const auto path = DevicePathView::OfHandle(volume);
  if (!path) return false;
  for (const DevicePathNode node : *path) {
    if (node.Is<USB_DEVICE_PATH>()) return true;
  }
  return false;
}

/// The whole file, which must be of the chip's size: the image is handed on without its length.
Result<Buffer> ReadChipImage(const File& file) {
  Buffer image = TRY(Buffer::Uninitialized(FlashChipSize + 1));
  UINTN size = image.size();
  TRY(file.Get()->Read(file.Get(), &size, image.data()));
  if (size != FlashChipSize) return EFI_BAD_BUFFER_SIZE;
  image.Truncate(size);
  return image;
}

/// The image in the root of the first USB stick that holds the file.
Result<Buffer> ReadRecoveryImage() {
  for (const EFI_HANDLE volume : LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid).ValueOr()) {
    if (!IsOnUsb(volume)) continue;
    const auto root = File::OpenVolume(volume);
    const auto file = root ? root->Open(RecoveryImageName, EFI_FILE_MODE_READ) : Result<File>(root.Status());
    if (file) return ReadChipImage(*file);
  }
  return EFI_NOT_FOUND;
}

/// How much of the list stands in front of its end record.
Result<size_t> HobsBeforeEnd(ByteSpan hobs) {
  size_t at = 0;
  while (true) {
    const auto header = TRY(ReadAt<EFI_HOB_GENERIC_HEADER>(hobs, at));
    if (header.HobType == EFI_HOB_TYPE_END_OF_HOB_LIST) return at;
    if (header.HobLength < sizeof(header)) return EFI_VOLUME_CORRUPTED;
    at += header.HobLength;
  }
}

/// A copy of the platform's list that says the boot is a recovery, with a record of the image before its end.
Result<Buffer> RecoveryHobList(ByteSpan hobs, const void* image) {
  auto handoff = TRY(ReadAt<EFI_HOB_HANDOFF_INFO_TABLE>(hobs));
  if (handoff.Header.HobType != EFI_HOB_TYPE_HANDOFF || handoff.Header.HobLength < sizeof(handoff)) {
    return EFI_VOLUME_CORRUPTED;
  }
  const size_t kept = TRY(HobsBeforeEnd(hobs));
  const RecoveryImageHob record = {
      .Header = {.Header = {EFI_HOB_TYPE_GUID_EXTENSION, sizeof(RecoveryImageHob), 0}, .Name = RecoveryImageHob::Guid},
      .ImageAddress = reinterpret_cast<uint64_t>(image)};
  const EFI_HOB_GENERIC_HEADER end = {EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(EFI_HOB_GENERIC_HEADER), 0};

  Buffer list = TRY(Buffer::Uninitialized(kept + sizeof(record) + sizeof(end)));
  std::memcpy(list.data(), hobs.data(), kept);
  handoff.BootMode = BOOT_IN_RECOVERY_MODE;
  handoff.EfiEndOfHobList = reinterpret_cast<uint64_t>(list.data() + kept + sizeof(record));
  TRY(WriteAt(list, 0, handoff));
  TRY(WriteAt(list, kept, record));
  TRY(WriteAt(list, kept + sizeof(record), end));
  return list;
}

/// Hands the image on to Foyer, in a copy of the hand-off list that says that this is a recovery boot.
EFI_STATUS StartRecoveryBoot(Buffer image) {
  const auto* hobs = static_cast<const uint8_t*>(GetSystemConfigurationTable(EFI_HOB_LIST_GUID));
  if (hobs == nullptr) return EFI_NOT_FOUND;
  Buffer list = TRY(RecoveryHobList({hobs, LongestHobList}, image.data()));
  TRY(gBootServices->InstallConfigurationTable(&EFI_HOB_LIST_GUID, list.data()));
  // Both stay for the rest of the boot, for Foyer to read.
  static_cast<void>(list.Release());
  static_cast<void>(image.Release());
  return EFI_SUCCESS;
}

}  // namespace

void PrepareRecoveryBoot() {
  const char* const chip = BootFlashChip() == FlashChip::A ? "chip A" : "chip B";
  if (IsFirmwareImageSealed(FlashChipMemory(BootFlashChip()))) return;
  auto image = ReadRecoveryImage();
  if (!image) {
    DebugPrint("launcher: %s fails its seal, and no USB stick holds %s (%r): a normal boot\n", chip, RecoveryImageName,
               image.Status());
    return;
  }
  if (const EFI_STATUS status = StartRecoveryBoot(std::move(*image)); Failed(status)) {
    DebugPrint("launcher: %s fails its seal, and the recovery boot cannot start (%r): a normal boot\n", chip, status);
    return;
  }
  DebugPrint("launcher: %s fails its seal: a recovery boot with %s from the USB stick\n", chip, RecoveryImageName);
}

}  // namespace foyer::reference
