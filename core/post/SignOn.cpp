#include "core/post/SignOn.h"

#include "core/Version.h"
#include "core/lib/ByteReader.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/post/PostManager.h"
#include "platform/protocols/SignOn.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

/// How much longer than its format the version line may become.
constexpr size_t RoomForNumbers = 9;
constexpr size_t VersionNumbers = 3;

/// The line comes from the flash, so it may ask for no more than the three numbers that it is given.
bool IsVersionFormat(std::u16string_view format) {
  size_t conversions = 0;
  for (size_t at = format.find(u'%'); at != format.npos; at = format.find(u'%', at)) {
    if (format.substr(at, 2) == u"%%") {
      at += 2;
      continue;
    }
    const size_t end = format.find_first_not_of(u"0123456789l", at + 1);
    if (end == format.npos || std::u16string_view(u"dixX").find(format[end]) == std::u16string_view::npos) return false;
    ++conversions;
    at = end + 1;
  }
  return conversions <= VersionNumbers;
}

void ShowVersionLine(const String& format) {
  auto line =
      IsVersionFormat(format) ? String::WithLength(format.size() + RoomForNumbers) : Result<String>(EFI_UNSUPPORTED);
  if (line) UnicodeSPrint({line->data(), line->size() + 1}, format, MajorVersion, MinorVersion, BuildNumber);
  PostMgrShowPostMessage(line ? line->CStr() : format.CStr());
}

EFI_STATUS ShowRecord(ByteSpan bytes) {
  ByteReader in(bytes);
  const auto record = TRY(in.Read<SignOnRecord>());
  if (FieldText(record.Signature) != SignOnRecord::ValidSignature || record.Version < SignOnRecord::MinimumVersion) {
    return EFI_UNSUPPORTED;
  }
  ShowVersionLine(TRY(AsciiToUnicodeDup(TRY(in.ReadAsciiString()))));
  return PostMgrShowPostMessage(TRY(AsciiToUnicodeDup(TRY(in.ReadAsciiString()))).CStr());
}

}  // namespace

void ShowSignOn() {
  if (const auto record = ReadFreeformSection(SignOnFileGuid, SignOnSectionGuid)) {
    ShowRecord(*record);
  } else {
    ShowVersionLine(HiiGetString(Str::VersionText));
  }
}

}  // namespace foyer
