// Profile files: a packed set of setup values behind a header that names the board, the firmware and the profile.
// They travel on disks between machines, so everything read from one is checked before it is believed.
#pragma once

#include "core/lib/String.h"
#include "platform/protocols/BoardIdentity.h"

namespace foyer {

struct [[gnu::packed]] ProfileFileHeader {
  /// Each text is NUL-terminated within its field.
  char ModelName[32];
  char FirmwareVersion[8];
  /// The board's profile version, as "major.minor.step".
  char ProfileVersion[15];
  uint8_t Reserved55;
  uint8_t Format;
  /// Makes the byte sum of the whole file 0.
  uint8_t Checksum;
  uint16_t PackedSize;
  uint8_t Reserved60[4];
  char ProfileName[21];
};
static_assert(offsetof(ProfileFileHeader, FirmwareVersion) == 32 && offsetof(ProfileFileHeader, ProfileVersion) == 40 &&
              offsetof(ProfileFileHeader, Format) == 56 && offsetof(ProfileFileHeader, Checksum) == 57 &&
              offsetof(ProfileFileHeader, PackedSize) == 58 && offsetof(ProfileFileHeader, ProfileName) == 64 &&
              sizeof(ProfileFileHeader) == 85);

inline constexpr uint8_t ProfileFileFormat = 2;
/// Every profile file is at least this long; the rest of it is zeros.
inline constexpr size_t MinimumProfileFileSize = 61525;
/// What the list of files reads of each, for the model and the firmware version.
inline constexpr size_t ProfileFileHeadSize = offsetof(ProfileFileHeader, ProfileName);
/// The longest profile name a file holds.
inline constexpr size_t ProfileFileNameLength = sizeof(ProfileFileHeader::ProfileName) - 1;

/// How long the file of a packed set is.
constexpr size_t ProfileFileSize(size_t packedSize) {
  return std::max(MinimumProfileFileSize, sizeof(ProfileFileHeader) + packedSize);
}

/// The whole file. The name keeps the low byte of each of its first 20 characters.
Result<Buffer> BuildProfileFile(const BoardIdentityRecord& board, std::u16string_view name, ByteSpan packed);

/// Whether the start of a file names this board's model and firmware version. A file shorter than
/// `ProfileFileHeadSize` bytes names none.
bool IsProfileOfBoard(ByteSpan head, const BoardIdentityRecord& board);

/// The packed set in a profile file of this board and firmware, which runs to the end of the file;
/// EFI_COMPROMISED_DATA for a file that is cut short, does not add up, or was made by another board or firmware.
Result<ByteSpan> CheckProfileFile(ByteSpan file, const BoardIdentityRecord& board);

/// The texts of a header, each within its field.
struct ProfileFileTexts {
  std::string_view ModelName;
  std::string_view FirmwareVersion;
  std::string_view ProfileName;
};
ProfileFileTexts TextsOf(const ProfileFileHeader& header);

}  // namespace foyer
