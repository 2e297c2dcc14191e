#include "graphics/FvImage.h"

#include "core/lib/FirmwareFile.h"
#include "core/lib/String.h"
#include "graphics/image/Image.h"
#include "graphics/screen/Screen.h"

namespace foyer {
namespace {

struct CachedImage {
  EFI_GUID File;
  ImageRecord Image;
};

/// The list may move, but the pixels that it points to do not.
constinit Vector<CachedImage> gCachedImages;

FvImage ViewOf(const ImageRecord& image) {
  return {{image.Pixels.data(), {image.Width, image.Height}, image.Width}, image.HasAlpha};
}

/// Takes `count` hexadecimal digits, and a '-' before them, off the front of the text.
Result<uint32_t> TakeDigits(std::u16string_view& text, size_t count) {
  if (text.starts_with(u'-')) text.remove_prefix(1);
  if (text.size() < count) return EFI_INVALID_PARAMETER;
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) return EFI_INVALID_PARAMETER;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  text.remove_prefix(count);
  return value;
}

}  // namespace

Result<FvImage> LoadFvImageEx(const EFI_GUID& file) {
  const DrawingGuard guard;
  for (const CachedImage& cached : gCachedImages) {
    if (cached.File == file) return ViewOf(cached.Image);
  }
  const Buffer data = TRY(ReadFirmwareSection(file));
  ImageRecord image = TRY(DecodeImage(data));
  TRY(gCachedImages.Append({file, std::move(image)}));
  return ViewOf(gCachedImages.back().Image);
}

FvImage LoadFvImage(const EFI_GUID& file) { return LoadFvImageEx(file).ValueOr(); }

void FreeFvImages() {
  const DrawingGuard guard;
  gCachedImages.Reset();
}

Result<EFI_GUID> ParseGuidString(std::u16string_view text) {
  EFI_GUID guid = {};
  guid.Data1 = TRY(TakeDigits(text, 8));
  guid.Data2 = static_cast<uint16_t>(TRY(TakeDigits(text, 4)));
  guid.Data3 = static_cast<uint16_t>(TRY(TakeDigits(text, 4)));
  for (uint8_t& byte : guid.Data4) byte = static_cast<uint8_t>(TRY(TakeDigits(text, 2)));
  return guid;
}

}  // namespace foyer
