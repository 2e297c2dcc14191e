#include "update/skyburn/FirmwareAnswer.h"

#include <optional>

#include "core/lib/ByteReader.h"
#include "update/net/DriverXml.h"
#include "update/net/HttpClient.h"

namespace foyer {
namespace {

constexpr std::string_view BiosMarker = "<Bios Version=";
constexpr std::string_view TypeMarker = "Type=";
constexpr std::string_view FileMarker = "<File OS=\"BIOS\"";
constexpr std::string_view DescriptionMarker = "<Description>";

constexpr size_t npos = std::string_view::npos;

/// The record before each member of a ZIP archive; only the sizes are looked at.
struct [[gnu::packed]] ZipLocalHeader {
  uint32_t Signature;
  uint16_t VersionNeeded;
  uint16_t Flags;
  uint16_t Method;
  uint16_t ModifiedTime;
  uint16_t ModifiedDate;
  uint32_t Crc32;
  uint32_t CompressedSize;
  uint32_t UncompressedSize;
  uint16_t NameLength;
  uint16_t ExtraLength;
};
static_assert(sizeof(ZipLocalHeader) == 30 && offsetof(ZipLocalHeader, CompressedSize) == 18 &&
              offsetof(ZipLocalHeader, NameLength) == 26);

/// Where the marker begins at or after `from`, without regard to the case of a-z.
size_t FindNoCase(std::string_view text, std::string_view marker, size_t from) {
  for (size_t at = from; at + marker.size() <= text.size(); ++at) {
    if (XmlCompareNoCase(text.substr(at), marker, marker.size()) == 0) return at;
  }
  return npos;
}

/// The text between `from` and the next `end`, or nothing when no `end` follows.
std::optional<std::string_view> TextUpTo(std::string_view text, size_t from, char end) {
  if (from > text.size()) return std::nullopt;
  const size_t stop = text.find(end, from);
  if (stop == npos) return std::nullopt;
  return text.substr(from, stop - from);
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

/// A path that the download server is asked for: it stays on the request's line, and it climbs out of no folder, in
/// either kind of separator.
bool IsSafeServerPath(std::string_view path) {
  return FitsInRequest(path) && !path.contains('\\') && !path.contains("..");
}

EFI_STATUS CopyInto(std::span<char> out, std::string_view text) {
  if (text.size() >= out.size()) return EFI_BAD_BUFFER_SIZE;
  text.copy(out.data(), text.size());
  out[text.size()] = 0;
  return EFI_SUCCESS;
}

/// The version of the first Bios element of the line, and where the search for its file goes on.
std::optional<std::pair<std::string_view, size_t>> FindBios(std::string_view answer, FirmwareLine line) {
  const std::string_view wanted = line == FirmwareLine::China ? "China" : "Normal";
  size_t at = 0;
  while ((at = FindNoCase(answer, BiosMarker, at)) != npos) {
    const size_t open = answer.find('"', at + BiosMarker.size());
    if (open == npos) return std::nullopt;
    const auto version = TextUpTo(answer, open + 1, '"');
    if (!version) return std::nullopt;
    at = open + 1 + version->size() + 1;
    const size_t type = FindNoCase(answer, TypeMarker, at);
    if (type == npos) return std::nullopt;
    const size_t quote = answer.find('"', type + TypeMarker.size());
    if (quote == npos) return std::nullopt;
    at = quote + 1;
    if (XmlCompareNoCase(answer.substr(at), wanted, wanted.size()) == 0) return std::pair(*version, at);
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS ParseFirmwareAnswer(std::string_view answer, FirmwareLine line, FirmwareOffer& offer) {
  const auto bios = FindBios(answer, line);
  if (!bios) return EFI_UNSUPPORTED;
  const size_t file = FindNoCase(answer, FileMarker, bios->second);
  if (file == npos) return EFI_UNSUPPORTED;
  const size_t close = answer.find('>', file + FileMarker.size());
  if (close == npos) return EFI_UNSUPPORTED;
  const auto path = TextUpTo(answer, close + 1, '<');
  if (!path || path->empty()) return EFI_UNSUPPORTED;
  if (!IsSafeServerPath(*path)) return EFI_INVALID_PARAMETER;

  std::string_view version = bios->first;
  if (!version.empty() && !IsDigit(version.front())) version.remove_prefix(1);
  TRY(CopyInto(offer.Version, version));
  return CopyInto(offer.Path, *path);
}

Result<std::string_view> ParseXmlDescription(std::string_view answer) {
  const size_t at = FindNoCase(answer, DescriptionMarker, 0);
  if (at == npos) return EFI_UNSUPPORTED;
  const auto text = TextUpTo(answer, at + DescriptionMarker.size(), '<');
  if (!text) return EFI_UNSUPPORTED;
  return *text;
}

Result<ZipMember> ReadZipMember(ByteSpan archive) {
  ByteReader in(archive);
  const auto header = TRY(in.Read<ZipLocalHeader>());
  TRY(in.Skip(size_t{header.NameLength} + header.ExtraLength));
  return ZipMember{TRY(in.Take(header.CompressedSize)), header.UncompressedSize};
}

}  // namespace foyer
