// The Tools tab's Helpline item: it opens Foyer's support-request page, and hands it the board's hardware-monitor
// readings for the mail, as a string package in which each label is followed by its value.
#include <string_view>

#include "core/lib/Services.h"
#include "platform/protocols/RequestMail.h"
#include "platform/uefi/Hii.h"
#include "platform/uefi/HiiDatabase.h"
#include "reference/board/mail/MailOutbox.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

// Identifies the package list in the HII database; it goes into the list header, not into the
// string package.
constexpr EFI_GUID MonitorPackageGuid = "5B7E2D90-3C4A-4F1E-9D6B-8A2C71E05F34"_guid;

/// The readings of the Monitor tab, under the labels that the request's mail looks for.
constexpr std::u16string_view MonitorStrings[] = {
    u"English",    u"M/B Temperature",   u"31 \u00b0C", u"CPU Temperature",
    u"38 \u00b0C", u"CPU Fan 1 Speed",   u"1120 RPM",   u"Chassis Fan 1 Speed",
    u"780 RPM",    u"CPU Input Voltage", u"1.056 V",    u"DRAM Voltage",
    u"1.200 V",    u"+ 12.00V",          u"12.096 V",
};

// Null until `StartHelplineItem` has registered the list, which it does before it connects the
// item to `RunHelpline`.
constinit EFI_HII_HANDLE gMonitorPackage = nullptr;

template <typename T>
EFI_STATUS AppendBytes(Buffer& out, const T& value) {
  const ByteSpan bytes = BytesOf(value);
  return out.AppendAll(bytes);
}

// Works from the inside out, because the list header states the total length and so needs the
// finished string package.
Result<Buffer> BuildMonitorPackageList() {
  Buffer strings;
  constexpr char Language[] = "en-US";
  EFI_HII_STRING_PACKAGE_HDR header = {};
  // The language code counts with its terminating null, 6 bytes for "en-US", and the first string
  // block follows directly.
  header.HdrSize = sizeof(header) + sizeof(Language);
  header.StringInfoOffset = header.HdrSize;
  // String ids follow from position, starting at 1: "English" is 1, "M/B Temperature" is 2 and its
  // value is 3. An added reading must therefore keep the order of label, then value.
  header.LanguageName = 1;
  TRY(AppendBytes(strings, header));
  TRY(strings.AppendAll(ByteSpan(reinterpret_cast<const uint8_t*>(Language), sizeof(Language))));
  for (const std::u16string_view text : MonitorStrings) {
    TRY(strings.Append(EFI_HII_SIBT_STRING_UCS2));
    for (const char16_t character : text) TRY(AppendBytes(strings, character));
    TRY(AppendBytes(strings, char16_t{0}));
  }
  TRY(strings.Append(EFI_HII_SIBT_END));
  // Taken only after the last append, since growing the buffer may move its bytes. The length
  // field has 24 bits and covers the package's own header too.
  auto* packageHeader = reinterpret_cast<EFI_HII_PACKAGE_HEADER*>(strings.data());
  packageHeader->Length = static_cast<uint32_t>(strings.size()) & 0xFFFFFF;
  packageHeader->Type = EFI_HII_PACKAGE_STRINGS;

  Buffer list;
  // The final 4 bytes are the end package, which is a bare package header.
  const EFI_HII_PACKAGE_LIST_HEADER listHeader = {
      MonitorPackageGuid, static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + strings.size() + 4)};
  TRY(AppendBytes(list, listHeader));
  TRY(list.AppendAll(strings.Span()));
  EFI_HII_PACKAGE_HEADER end = {};
  end.Length = sizeof(end);
  end.Type = EFI_HII_PACKAGE_END;
  TRY(AppendBytes(list, end));
  return list;
}

EFI_STATUS RunHelpline() {
  // Looked up at each run, so the support page's protocol need not exist yet when the item is set
  // up.
  auto* helpline = TRY(RequireProtocol<RequestMailProtocol>());
  helpline->MonitorHiiHandle = reinterpret_cast<uintptr_t>(gMonitorPackage);
  return helpline->RequestMailRun(helpline);
}

}  // namespace

EFI_STATUS StartHelplineItem() {
  const auto* database = TRY(RequireProtocol<EFI_HII_DATABASE_PROTOCOL>());
  const Buffer packages = TRY(BuildMonitorPackageList());
  // The database makes its own copy of the list, so `packages` may go when this function returns.
  TRY(database->NewPackageList(database, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(packages.data()), nullptr,
                               &gMonitorPackage));
  return OnQuestion(BoardQuestion::Helpline, RunHelpline);
}

}  // namespace foyer::reference
