#include "tools/flashimage/ImageBuilder.h"

#include <algorithm>
#include <cstring>

#include "platform/protocols/BoardFlash.h"
#include "platform/uefi/FirmwareVolume2.h"
#include "reference/board/services/FirmwareSeal.h"
#include "tools/common/Volume.h"
#include "update/flash/ImageFile.h"

namespace foyer::tools {
namespace {

constexpr size_t DescriptorSignatureOffset = 0x10;
constexpr uint32_t DescriptorSignature = 0x0FF0A55A;
/// The region section at 0x40; the firmware region from 2 MiB to the top of the chip.
constexpr uint32_t DescriptorMap0 = 0x00040003;
constexpr size_t FirmwareRegionRecord = 0x44;
constexpr uint32_t FirmwareRegion = 0x0FFF0200;
constexpr size_t FillerOffset = 0x200000;

template <typename T>
void PutAt(Bytes& image, size_t offset, const T& value) {
  std::memcpy(image.data() + offset, &value, sizeof(value));
}

}  // namespace

Bytes MakeFirmwareImage(const FirmwareImageOptions& options) {
  Bytes image(RomSize, 0xFF);
  PutAt(image, DescriptorSignatureOffset, DescriptorSignature);
  PutAt(image, DescriptorSignatureOffset + 4, DescriptorMap0);
  PutAt(image, FirmwareRegionRecord, FirmwareRegion);
  for (size_t at = FillerOffset; at + options.Filler.size() < FlasherVolumeOffset; at += options.Filler.size() + 1) {
    std::ranges::copy(options.Filler, image.begin() + static_cast<ptrdiff_t>(at));
  }

  if (options.Flasher) {
    VolumeBuilder volume;
    volume.AddSection(FlasherModuleFileGuid, EFI_SECTION_PE32, *options.Flasher);
    const Bytes built = volume.Build();
    if (built.size() > LowestIdentityOffset - FlasherVolumeOffset) throw std::runtime_error("the flasher is too large");
    std::ranges::copy(built, image.begin() + FlasherVolumeOffset);
  }

  ImageIdentityBlock block = {};
  std::memset(&block, 0, sizeof(block));
  std::ranges::copy(options.Tag, block.Tag);
  if (options.Identity.size() >= sizeof(block.Identity)) throw std::runtime_error("the identity is too long");
  std::ranges::copy(options.Identity, block.Identity);
  block.Letter = options.Letter;
  block.Major = options.Major;
  block.Minor = options.Minor;
  block.Suffix = options.Suffix;
  block.MinimumMajor = options.MinimumMajor;
  block.MinimumMinor = options.MinimumMinor;
  if (options.IdentityOffset < LowestIdentityOffset || options.IdentityOffset > HighestIdentityOffset) {
    throw std::runtime_error("the identity block lies outside its window");
  }
  PutAt(image, options.IdentityOffset, block);

  if (options.Sealed) reference::SealFirmwareImage(image);
  return image;
}

Bytes WrapImageInTrailer(std::span<const uint8_t> image, uint32_t prefixLength) {
  Bytes file(prefixLength, 0);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
  PutBytes(file, image);
  FlashImageTrailer trailer = {};
  std::ranges::copy(FlashImageTrailer::ExpectedSignature, trailer.Signature);
  trailer.Marker = FlashImageTrailer::ExpectedMarker;
  trailer.PrefixLength = prefixLength;
  uint8_t sum = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&trailer);
  for (size_t i = 0; i < offsetof(FlashImageTrailer, Checksum); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  trailer.Checksum = sum;
  Put(file, trailer);
  return file;
}

}  // namespace foyer::tools
