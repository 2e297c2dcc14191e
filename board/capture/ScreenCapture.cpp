#include "board/capture/ScreenCapture.h"

#include "core/lib/DevicePath.h"
#include "core/lib/File.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/post/Display.h"
#include "platform/uefi/UsbIo.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"

namespace foyer {
namespace {

struct [[gnu::packed]] BmpHeader {
  char Signature[2];
  uint32_t FileSize;
  uint32_t Reserved;
  uint32_t PixelOffset;
  uint32_t InfoSize;
  uint32_t Width;
  /// Positive: the bottom row comes first.
  uint32_t Height;
  uint16_t Planes;
  uint16_t BitsPerPixel;
  uint32_t Compression;
  uint32_t ImageSize;
  uint8_t Unused[16];
};
static_assert(sizeof(BmpHeader) == 54);
static_assert(offsetof(BmpHeader, PixelOffset) == 10 && offsetof(BmpHeader, Width) == 18);
static_assert(offsetof(BmpHeader, BitsPerPixel) == 28 && offsetof(BmpHeader, ImageSize) == 34);

constexpr size_t InfoHeaderSize = sizeof(BmpHeader) - offsetof(BmpHeader, InfoSize);
constexpr size_t FileNameLength = 50;

/// The file system that the last capture went to, and what its USB device calls itself. Both stay for the next one.
constinit EFI_HANDLE gUsbFileSystemHandle = nullptr;
constinit String gUsbDeviceLabel;

/// Why the last attempt failed.
constinit Str gCaptureMessage = Str::CaptureFailed;
constinit CHAR16 gCaptureFileName[FileNameLength + 1] = {};

/// The two texts with a blank between them, or whichever is there.
Result<String> JoinWithSpace(std::u16string_view first, std::u16string_view second) {
  if (first.empty() || second.empty()) return String::Copy(first.empty() ? second : first);
  return Format(u"%s %s", first, second);
}

String ReadUsbString(EFI_USB_IO_PROTOCOL& usb, uint16_t language, uint8_t index) {
  CHAR16* text = nullptr;
  if (index == 0 || Failed(usb.UsbGetStringDescriptor(&usb, language, index, &text))) return {};
  return String::Adopt(text);
}

/// "Maker Product" from the device's own string descriptors, in the first language it offers.
Result<String> ReadUsbDeviceLabel(EFI_USB_IO_PROTOCOL& usb) {
  EFI_USB_DEVICE_DESCRIPTOR device;
  TRY(usb.UsbGetDeviceDescriptor(&usb, &device));
  uint16_t* languages = nullptr;
  uint16_t tableSize = 0;
  TRY(usb.UsbGetSupportedLanguages(&usb, &languages, &tableSize));
  if (languages == nullptr || tableSize < sizeof(uint16_t)) return EFI_NOT_FOUND;
  const uint16_t language = languages[0];
  return JoinWithSpace(ReadUsbString(usb, language, device.StrManufacturer),
                       ReadUsbString(usb, language, device.StrProduct));
}

bool HasUsbNode(DevicePathView path) {
  for (const DevicePathNode node : path) {
    if (node.Is<USB_DEVICE_PATH>()) return true;
  }
  return false;
}

EFI_STATUS FindUsbStorageFileSystem() {
  for (const EFI_HANDLE volume : TRY(LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid))) {
    const auto path = DevicePathView::OfHandle(volume);
    if (!path) continue;
    const auto usb = LocateDevice(EFI_USB_IO_PROTOCOL::Guid, *path);
    if (!usb) continue;
    if (auto label = ReadUsbDeviceLabel(*HandleProtocol<EFI_USB_IO_PROTOCOL>(usb->Handle))) {
      gUsbDeviceLabel = std::move(*label);
    }
    if (HasUsbNode(*path)) {
      gUsbFileSystemHandle = volume;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

/// The USB stick's root folder, looked for again once the last one is gone.
Result<File> OpenUsbVolume() {
  if (auto root = File::OpenVolume(gUsbFileSystemHandle)) return root;
  gCaptureMessage = Str::CaptureNoUsbStorage;
  TRY(FindUsbStorageFileSystem());
  return File::OpenVolume(gUsbFileSystemHandle);
}

/// A capture within the same second as an earlier one is numbered behind the time, up to this many.
constexpr uint32_t MaximumCapturesPerSecond = 100;

/// "YYMMDDhhmmss.BMP", or "YYMMDDhhmmss_NN.BMP" for the NNth capture after the first within that second.
void FormatLongName(const EFI_TIME& now, uint32_t copy) {
  if (copy == 0) {
    UnicodeSPrint(gCaptureFileName, u"%02d%02d%02d%02d%02d%02d.BMP", now.Year - 2000, now.Month, now.Day, now.Hour,
                  now.Minute, now.Second);
  } else {
    UnicodeSPrint(gCaptureFileName, u"%02d%02d%02d%02d%02d%02d_%02d.BMP", now.Year - 2000, now.Month, now.Day, now.Hour,
                  now.Minute, now.Second, copy);
  }
}

/// Eight digits for a volume of short names: "DDhhmmss.BMP", or "hhmmssNN.BMP" for a later capture in that second.
void FormatShortName(const EFI_TIME& now, uint32_t copy) {
  if (copy == 0) {
    UnicodeSPrint(gCaptureFileName, u"%02d%02d%02d%02d.BMP", now.Day, now.Hour, now.Minute, now.Second);
  } else {
    UnicodeSPrint(gCaptureFileName, u"%02d%02d%02d%02d.BMP", now.Hour, now.Minute, now.Second, copy);
  }
}

/// A new file under the first name that no file has yet; none when the volume refuses the names.
Result<File> CreateUnderFreeName(const File& root, const EFI_TIME& now, void (*name)(const EFI_TIME&, uint32_t)) {
  constexpr uint64_t Mode = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;
  for (uint32_t copy = 0; copy < MaximumCapturesPerSecond; ++copy) {
    name(now, copy);
    // An earlier capture keeps its picture.
    if (root.Open(gCaptureFileName, EFI_FILE_MODE_READ)) continue;
    return root.Open(gCaptureFileName, Mode);
  }
  return EFI_ACCESS_DENIED;
}

/// Named after the time; a volume that refuses the long name gets a shorter one.
Result<File> CreateCaptureFile() {
  EFI_TIME now = {};
  gRuntimeServices->GetTime(&now, nullptr);
  FormatLongName(now, 0);
  const File root = TRY(OpenUsbVolume());
  if (auto file = CreateUnderFreeName(root, now, FormatLongName)) return file;

  auto file = CreateUnderFreeName(root, now, FormatShortName);
  if (!file) gCaptureMessage = Str::CannotCreateFile;
  return file;
}

EFI_STATUS CaptureScreenToFile(const File& file) {
  const Extent size = CurrentResolution();
  const Vector<uint32_t> pixels = TRY(ReadScreenArea({0, 0, size.Width, size.Height}));
  const Buffer bmp = TRY(EncodeScreenBmp(pixels, size));
  return file.WriteFromStart(bmp);
}

EFI_STATUS CaptureScreen() {
  gCaptureMessage = Str::CaptureFailed;
  const File file = TRY(CreateCaptureFile());
  // Whatever stopped the writing, the user learns that the picture is not there.
  gCaptureMessage = Str::CaptureFailed;
  return CaptureScreenToFile(file);
}

Result<String> CaptureFailureText() {
  const String text = HiiGetString(gCaptureMessage);
  if (gCaptureMessage != Str::CannotCreateFile) return String::Copy(text);
  return Format(u"%s : %s", text.View(), std::u16string_view(gCaptureFileName));
}

}  // namespace

Result<Buffer> EncodeScreenBmp(std::span<const uint32_t> pixels, Extent size) {
  const auto width = static_cast<size_t>(size.Width);
  const auto height = static_cast<size_t>(size.Height);
  if (pixels.size() != width * height) return EFI_INVALID_PARAMETER;
  // Every row of a BMP file fills whole 4-byte words; unfilled rows would skew the picture of a width that is not a
  // multiple of four in every reader.
  const size_t rowSize = (width * 3 + 3) & ~size_t{3};
  const size_t imageSize = rowSize * height;
  if (imageSize > UINT32_MAX - sizeof(BmpHeader)) return EFI_UNSUPPORTED;

  Buffer bmp = TRY(Buffer::WithSize(sizeof(BmpHeader) + imageSize));
  const BmpHeader header = {.Signature = {'B', 'M'},
                            .FileSize = static_cast<uint32_t>(bmp.size()),
                            .PixelOffset = sizeof(BmpHeader),
                            .InfoSize = InfoHeaderSize,
                            .Width = static_cast<uint32_t>(width),
                            .Height = static_cast<uint32_t>(height),
                            .Planes = 1,
                            .BitsPerPixel = 24,
                            .ImageSize = static_cast<uint32_t>(imageSize)};
  CopyBytes(bmp, BytesOf(header));
  for (size_t y = 0; y < height; ++y) {
    uint8_t* row = bmp.data() + sizeof(BmpHeader) + (height - 1 - y) * rowSize;
    for (const uint32_t pixel : pixels.subspan(y * width, width)) {
      *row++ = static_cast<uint8_t>(pixel);
      *row++ = static_cast<uint8_t>(pixel >> 8);
      *row++ = static_cast<uint8_t>(pixel >> 16);
    }
  }
  return bmp;
}

EFI_STATUS ScreenCaptureHotKey() {
  const EFI_STATUS status = CaptureScreen();
  const auto message = Succeeded(status) ? Format(u"%s [%s]:[\\%s]\n", HiiGetString(Str::CaptureSaved).View(),
                                                  gUsbDeviceLabel.View(), std::u16string_view(gCaptureFileName))
                                         : CaptureFailureText();
  if (message) ShowMessageBoxText(HiiGetString(Str::CaptureStatusTitle), *message, MessageBoxType::Ok);
  return status;
}

}  // namespace foyer
