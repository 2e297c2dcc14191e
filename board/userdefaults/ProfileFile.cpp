#include "board/userdefaults/ProfileFile.h"

#include <numeric>

#include "core/lib/ByteReader.h"
#include "core/lib/Print.h"

namespace foyer {
namespace {

uint8_t ByteSum(ByteSpan bytes) { return std::accumulate(bytes.begin(), bytes.end(), uint8_t{0}); }

/// A text of the board as a field of `Width` holds it: cut so that its terminator fits.
template <size_t Width>
std::string_view AsStored(const char* text) {
  const std::string_view whole = text != nullptr ? text : "";
  return whole.substr(0, std::min(whole.size(), Width - 1));
}

/// The header of a new file of this board: its model, firmware and profile version.
ProfileFileHeader BoardHeader(const BoardIdentityRecord& board) {
  ProfileFileHeader header = {};
  StrCpy(header.ModelName, AsStored<sizeof(header.ModelName)>(board.ModelName));
  StrCpy(header.FirmwareVersion, AsStored<sizeof(header.FirmwareVersion)>(board.VersionText));
  const uint16_t major = board.ProfileVersion0;
  AsciiSPrint(header.ProfileVersion, "%d.%d.%d", major, board.ProfileVersion1, board.ProfileVersion2);
  header.Format = ProfileFileFormat;
  return header;
}

}  // namespace

Result<Buffer> BuildProfileFile(const BoardIdentityRecord& board, std::u16string_view name, ByteSpan packed) {
  Buffer file = TRY(Buffer::WithSize(ProfileFileSize(packed.size())));
  ProfileFileHeader header = BoardHeader(board);
  const AsciiString narrow = TRY(UnicodeToAsciiDup(name.substr(0, std::min(name.size(), ProfileFileNameLength))));
  StrCpy(header.ProfileName, narrow.View());
  // A set of more than 64 KiB, which makes a longer file, keeps the low 16 bits of its size here.
  header.PackedSize = static_cast<uint16_t>(packed.size());
  TRY(WriteAt(file, 0, header));
  CopyBytes(MutableByteSpan(file).subspan(sizeof(header)), packed);
  header.Checksum = static_cast<uint8_t>(-ByteSum(file));
  TRY(WriteAt(file, 0, header));
  return file;
}

bool IsProfileOfBoard(ByteSpan head, const BoardIdentityRecord& board) {
  if (head.size() < ProfileFileHeadSize) return false;
  ProfileFileHeader header = {};
  CopyBytes(MutableBytesOf(header), head.first(ProfileFileHeadSize));
  const ProfileFileTexts texts = TextsOf(header);
  return texts.ModelName == AsStored<sizeof(header.ModelName)>(board.ModelName) &&
         texts.FirmwareVersion == AsStored<sizeof(header.FirmwareVersion)>(board.VersionText);
}

Result<ByteSpan> CheckProfileFile(ByteSpan file, const BoardIdentityRecord& board) {
  ByteReader in(file, EFI_COMPROMISED_DATA);
  const auto header = TRY(in.Read<ProfileFileHeader>());
  if (in.Remaining() < header.PackedSize || ByteSum(file) != 0 || !IsProfileOfBoard(file, board)) {
    return EFI_COMPROMISED_DATA;
  }
  return in.Rest();
}

ProfileFileTexts TextsOf(const ProfileFileHeader& header) {
  return {FieldText(header.ModelName), FieldText(header.FirmwareVersion), FieldText(header.ProfileName)};
}

}  // namespace foyer
