// Update images for the reference board: a sealed 16 MiB image with the board's identity and versions, perhaps a
// flasher of its own, and perhaps wrapped behind a prefix and a trailer.
#pragma once

#include <array>
#include <optional>

#include "tools/common/Files.h"

namespace foyer::tools {

struct FirmwareImageOptions {
  std::array<uint8_t, 8> Tag = {'$', 'F', 'Y', 'R', 'B', 'R', 'D', '$'};
  /// The board's identity; it begins with the model name.
  std::string Identity = "FY-REF1";
  char Letter = 'F';
  uint8_t Major = 1;
  uint8_t Minor = 5;
  /// 0 for none.
  char Suffix = 0;
  /// The lowest running version that may install the image.
  uint8_t MinimumMajor = 1;
  uint8_t MinimumMinor = 0;
  /// The PE32 image of the flasher that the image carries in its firmware volume.
  std::optional<Bytes> Flasher;
  /// Without the seal the board's flash service refuses the image.
  bool Sealed = true;
  /// Where the identity block stands in the image.
  size_t IdentityOffset = 0xFFFF00;
  /// Bytes that tell one image from another.
  std::string Filler = "reference firmware";
};

/// The 16 MiB image.
Bytes MakeFirmwareImage(const FirmwareImageOptions& options);

/// The image behind `prefixLength` bytes of a prefix, followed by its 32-byte trailer.
Bytes WrapImageInTrailer(std::span<const uint8_t> image, uint32_t prefixLength);

}  // namespace foyer::tools
