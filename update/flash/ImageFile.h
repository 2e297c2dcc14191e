// Firmware image files: the forms in which an image is accepted, the identity block that ties it to a board, and its
// version numbers.
#pragma once

#include <optional>

#include "core/lib/String.h"

namespace foyer {

/// The flash chip's image, and the one raw form that carries 4 KiB more.
inline constexpr size_t RomSize = 0x1000000;
inline constexpr size_t RomWithTailSize = 0x1001000;

/// The last 32 bytes of a file that carries the image behind a prefix of its own.
struct [[gnu::packed]] FlashImageTrailer {
  static constexpr char ExpectedSignature[8] = {'#', 'K', 'l', 'm', 'S', 'B', '1', '2'};
  static constexpr uint8_t ExpectedMarker = 0x20;

  char Signature[8];
  uint8_t Unused8;
  uint8_t Marker;
  /// Bytes of the file in front of the image.
  uint32_t PrefixLength;
  uint8_t Unused14[17];
  /// The sum of the 31 bytes before it.
  uint8_t Checksum;
};
static_assert(sizeof(FlashImageTrailer) == 32 && offsetof(FlashImageTrailer, PrefixLength) == 10 &&
              offsetof(FlashImageTrailer, Checksum) == 31);

/// Where an image says which board it is for and which version it is. It begins with the board's tag.
struct [[gnu::packed]] ImageIdentityBlock {
  uint8_t Tag[8];
  uint8_t Unused8[2];
  uint8_t Identity[32];
  char Letter;
  uint8_t Major;
  uint8_t Minor;
  char Suffix;
  uint8_t Unused46[9];
  uint8_t MinimumMajor;
  uint8_t MinimumMinor;
};
static_assert(sizeof(ImageIdentityBlock) == 57 && offsetof(ImageIdentityBlock, Letter) == 42 &&
              offsetof(ImageIdentityBlock, MinimumMajor) == 55);

/// The window of the image, counted from where the search begins, in which an identity block's tag may stand.
inline constexpr size_t LowestIdentityOffset = 0xE00001;
inline constexpr size_t HighestIdentityOffset = 0xFFFFC0;

/// Letter, major, minor and suffix, one byte each from the top. Versions compare by their low 24 bits.
using ImageVersion = uint32_t;
inline constexpr uint32_t VersionMask = 0xFFFFFF;

struct ImageVersions {
  ImageVersion Version = 0;
  /// The lowest running version from which the image may be installed.
  uint32_t Minimum = 0;
};

/// The image inside a whole file, or nothing when the file is no image: of a raw size, or behind its trailer. An image
/// of less than the chip's size is refused, as is a trailer whose prefix does not leave room for one.
std::optional<MutableByteSpan> StripImageTrailer(MutableByteSpan file);

/// The versions from the identity block of the running board, searched for from `base` down. EFI_NOT_FOUND: no tag, or
/// the highest tag is another board's. EFI_PROTOCOL_ERROR: the board publishes no identity.
Result<ImageVersions> FindFirmwareIdInImage(ByteSpan base);

/// The part of the image from which the identity search begins: past a capsule header when there is one.
ByteSpan IdentitySearchBase(ByteSpan rom);

/// Whether to refuse an image that the running version may not be updated to.
enum class VersionGate : bool { Open, Closed };

/// The image's version when it is this board's, and with the gate closed when the running version is not below its
/// minimum.
std::optional<ImageVersion> ValidateFirmwareImage(ByteSpan rom, VersionGate gate);

/// `name` followed by " (P1.20A)", or " (P1.20)" when the suffix is no letter or digit above 0.
Result<String> FormatImageVersion(std::u16string_view name, ImageVersion version);

}  // namespace foyer
