#include "update/flash/ImageFile.h"

#include <algorithm>

#include "board/identity/BoardIdentity.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Print.h"

namespace foyer {
namespace {

constexpr EFI_GUID FirmwareCapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
constexpr size_t CapsuleOffsetField = 28;
constexpr char FirstSuffixShown = '1';

constinit const BoardIdentityRecord* gIdentity = nullptr;

bool TrailerHolds(const FlashImageTrailer& trailer) {
  const ByteSpan bytes = BytesOf(trailer);
  uint8_t sum = 0;
  for (const uint8_t byte : bytes.first(offsetof(FlashImageTrailer, Checksum))) sum = static_cast<uint8_t>(sum + byte);
  return std::ranges::equal(trailer.Signature, FlashImageTrailer::ExpectedSignature) &&
         trailer.Marker == FlashImageTrailer::ExpectedMarker && sum == trailer.Checksum;
}

ImageVersion VersionOf(const ImageIdentityBlock& block) {
  const auto suffix = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(block.Suffix)));
  return (uint32_t{static_cast<uint8_t>(block.Letter)} << 24) + (uint32_t{block.Major} << 16) +
         (uint32_t{block.Minor} << 8) + suffix;
}

}  // namespace

std::optional<MutableByteSpan> StripImageTrailer(MutableByteSpan file) {
  const size_t size = file.size();
  if (size == RomSize || size == RomWithTailSize) return file;
  if (size < RomSize) return std::nullopt;
  const auto trailer = ReadAt<FlashImageTrailer>(file, size - sizeof(FlashImageTrailer));
  if (!trailer || !TrailerHolds(*trailer)) return std::nullopt;
  const size_t room = size - sizeof(FlashImageTrailer);
  if (trailer->PrefixLength > room || room - trailer->PrefixLength < RomSize) return std::nullopt;
  return file.subspan(trailer->PrefixLength, room - trailer->PrefixLength);
}

ByteSpan IdentitySearchBase(ByteSpan rom) {
  const auto guid = ReadAt<EFI_GUID>(rom, 0);
  if (!guid || *guid != FirmwareCapsuleGuid) return rom;
  const auto offset = ReadAt<uint16_t>(rom, CapsuleOffsetField);
  return offset ? rom.subspan(std::min<size_t>(*offset, rom.size())) : rom;
}

Result<ImageVersions> FindFirmwareIdInImage(ByteSpan base) {
  if (gIdentity == nullptr) gIdentity = LocateBoardIdentity();
  if (gIdentity == nullptr) return EFI_PROTOCOL_ERROR;
  if (base.size() < LowestIdentityOffset + sizeof(ImageIdentityBlock)) return EFI_NOT_FOUND;
  // A base that leaves less than the whole window is searched only as far as a block fits.
  const size_t highest = std::min(HighestIdentityOffset, base.size() - sizeof(ImageIdentityBlock));
  const std::span<const uint8_t> tag(gIdentity->Tag);
  for (size_t at = highest; at >= LowestIdentityOffset; --at) {
    if (!std::ranges::equal(base.subspan(at, tag.size()), tag)) continue;
    const auto block = TRY(ReadAt<ImageIdentityBlock>(base, at));
    if (!std::ranges::equal(block.Identity, gIdentity->Identity)) return EFI_NOT_FOUND;
    return ImageVersions{VersionOf(block), (uint32_t{block.MinimumMajor} << 16) + (uint32_t{block.MinimumMinor} << 8)};
  }
  return EFI_NOT_FOUND;
}

std::optional<ImageVersion> ValidateFirmwareImage(ByteSpan rom, VersionGate gate) {
  const uint32_t running = GetRunningFirmwareVersion();
  if (rom.empty()) return std::nullopt;
  const auto found = FindFirmwareIdInImage(IdentitySearchBase(rom));
  if (!found) return std::nullopt;
  if (gate == VersionGate::Closed && running < found->Minimum) return std::nullopt;
  return found->Version;
}

Result<String> FormatImageVersion(std::u16string_view name, ImageVersion version) {
  const auto letter = static_cast<char16_t>((version >> 24) & 0xFF);
  const uint32_t major = (version >> 16) & 0xFF;
  const uint32_t minor = (version >> 8) & 0xFF;
  const auto suffix = static_cast<char16_t>(version & 0xFF);
  if (suffix < FirstSuffixShown) return Format(u"%s (%c%d.%02d)", name, letter, major, minor);
  return Format(u"%s (%c%d.%02d%c)", name, letter, major, minor, suffix);
}

}  // namespace foyer
