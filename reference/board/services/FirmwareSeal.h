// The seal of a firmware image for the reference board: a digest of the image, kept inside it, that the board's flash
// service checks before it writes anything. The image tool puts it there.
#pragma once

#include <span>

#include "reference/board/services/Sha256.h"

namespace foyer::reference {

struct [[gnu::packed]] FirmwareSeal {
  static constexpr char ExpectedSignature[8] = {'$', 'F', 'Y', 'S', 'E', 'A', 'L', '$'};

  char Signature[8];
  /// Of the whole image, with this record read as zeros.
  uint8_t Digest[32];
};
static_assert(sizeof(FirmwareSeal) == 40);

/// Where the seal stands in a 16 MiB image.
inline constexpr size_t FirmwareSealOffset = 0x1000;
inline constexpr size_t SealedImageSize = 0x1000000;

/// Writes the seal into the image.
void SealFirmwareImage(std::span<uint8_t> image);
/// Whether the image is of the chip's size and its seal matches its bytes.
bool IsFirmwareImageSealed(std::span<const uint8_t> image);

}  // namespace foyer::reference
