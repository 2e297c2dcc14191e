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

void ShowVersionLine(const String& format) {
  auto line = String::WithLength(format.size() + RoomForNumbers);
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
