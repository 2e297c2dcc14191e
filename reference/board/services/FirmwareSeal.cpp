#include "reference/board/services/FirmwareSeal.h"

#include <algorithm>
#include <cstring>

namespace foyer::reference {
namespace {

Sha256Digest DigestOf(std::span<const uint8_t> image) {
  Sha256 digest;
  digest.Update(image.first(FirmwareSealOffset));
  const std::array<uint8_t, sizeof(FirmwareSeal)> blank = {};
  digest.Update(blank);
  digest.Update(image.subspan(FirmwareSealOffset + sizeof(FirmwareSeal)));
  return digest.Finish();
}

}  // namespace

void SealFirmwareImage(std::span<uint8_t> image) {
  if (image.size() != SealedImageSize) return;
  FirmwareSeal seal = {};
  std::ranges::copy(FirmwareSeal::ExpectedSignature, seal.Signature);
  const Sha256Digest digest = DigestOf(image);
  std::ranges::copy(digest, seal.Digest);
  std::memcpy(image.data() + FirmwareSealOffset, &seal, sizeof(seal));
}

bool IsFirmwareImageSealed(std::span<const uint8_t> image) {
  if (image.size() != SealedImageSize) return false;
  FirmwareSeal seal = {};
  std::memcpy(&seal, image.data() + FirmwareSealOffset, sizeof(seal));
  if (!std::ranges::equal(seal.Signature, FirmwareSeal::ExpectedSignature)) return false;
  const Sha256Digest digest = DigestOf(image);
  return std::ranges::equal(digest, seal.Digest);
}

}  // namespace foyer::reference
