// What the internet update reads from its servers: the update server's answer that names the latest firmware, and the
// first member of the ZIP archive that holds it.
#pragma once

#include <array>
#include <string_view>

#include "core/lib/Memory.h"
#include "core/lib/Result.h"

namespace foyer {

/// The latest firmware, as the update server names it. Both texts are NUL-ended inside their buffers.
struct FirmwareOffer {
  std::array<char, 48> Version{};
  std::array<char, 256> Path{};
};

/// Which firmware line to look for: the ordinary one, or the one sold in China. Nothing asks for the second yet.
enum class FirmwareLine : bool { Normal, China };

/// The first Bios element of the right type, with its version (without a leading letter) and the BIOS file's path.
/// EFI_UNSUPPORTED: no such element, or no path after it. EFI_BAD_BUFFER_SIZE: a text too long for its buffer.
/// EFI_INVALID_PARAMETER: a path with a control character, which would end the request's line, or with a backslash or
/// "..", which could reach outside the server's folder.
EFI_STATUS ParseFirmwareAnswer(std::string_view answer, FirmwareLine line, FirmwareOffer& offer);

/// The text of the first Description element; EFI_UNSUPPORTED when there is none.
Result<std::string_view> ParseXmlDescription(std::string_view answer);

/// The first member of an archive: its compressed bytes, which lie inside the archive, and the size it announces.
struct ZipMember {
  ByteSpan Data;
  uint32_t UncompressedSize;
};

/// Reads the archive's first local header. EFI_BAD_BUFFER_SIZE when the header or the data would reach past the end.
Result<ZipMember> ReadZipMember(ByteSpan archive);

}  // namespace foyer
