// The board's mail transport. It has no mail server: each mail is written as a MIME message into the folder HELPLINE
// of the first writable disk, as MAIL0001.EML, MAIL0002.EML and so on, where a person or a test can read it.
#include "reference/board/mail/MailOutbox.h"

#include "core/lib/File.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/protocols/RequestMail.h"

namespace foyer::reference {
namespace {

constexpr CHAR16 OutboxFolder[] = u"HELPLINE";
constexpr char Recipient[] = "helpline@support.example";
// Base64 text has no hyphen, so no encoded part can contain the delimiter line that is made from
// this.
constexpr char Boundary[] = "helpline-part";
constexpr unsigned MaximumMails = 9999;
// The longest line that MIME allows for base64: 19 groups of four characters, which carry 57
// bytes.
constexpr size_t Base64LineLength = 76;

// The state behind a transport handle: `OpenMail` creates it, `ConnectMail` gives it a folder,
// `SendMail` needs that folder, and `CloseMail` destroys it.
struct Mail {
  AsciiString Sender;
  File Folder;
};

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

/// A header's text: printable ASCII only, so that nothing in it can start another header.
Result<AsciiString> HeaderText(std::u16string_view text) {
  AsciiString ascii;
  for (const char16_t character : text) {
    // Quotes and backslashes are replaced as well, because attachment names are put between
    // quotes. A character outside the range becomes one underscore for each UTF-16 unit.
    const bool plain = character >= 0x20 && character < 0x7F && character != u'"' && character != u'\\';
    TRY(ascii.Append(plain ? static_cast<char>(character) : '_'));
  }
  return ascii;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with `=` in place of the
// digits that have no input. The two bytes of "Hi" give the group 0x486900, the digits 18, 6 and
// 36, and so "SGk=".
EFI_STATUS AppendBase64(AsciiString& out, ByteSpan data) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t column = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t count = std::min<size_t>(3, data.size() - i);
    uint32_t group = uint32_t{data[i]} << 16;
    if (count > 1) group |= uint32_t{data[i + 1]} << 8;
    if (count > 2) group |= data[i + 2];
    const char quad[4] = {Digits[(group >> 18) & 63], Digits[(group >> 12) & 63],
                          count > 1 ? Digits[(group >> 6) & 63] : '=', count > 2 ? Digits[group & 63] : '='};
    TRY(out.Append(std::string_view(quad, 4)));
    column += 4;
    if (column >= Base64LineLength) {
      TRY(out.Append("\r\n"));
      column = 0;
    }
  }
  // The delimiter that comes next must start on a line of its own. After exactly 57 bytes the loop
  // has already ended the line, and empty data writes nothing at all.
  if (column != 0) TRY(out.Append("\r\n"));
  return EFI_SUCCESS;
}

// Puts the whole message together in memory: the headers, the body as the first part, then a part
// for each attachment. The subject goes in as it is, so the caller must have refused line breaks
// in it.
Result<AsciiString> BuildMessage(const Mail& mail, std::string_view subject, std::string_view body,
                                 std::span<const MailAttachment> attachments) {
  AsciiString message = TRY(Format(
      "From: %a\r\nTo: %a\r\nSubject: %a\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"%a\"\r\n\r\n"
      "--%a\r\nContent-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: base64\r\n\r\n",
      mail.Sender.View(), Recipient, subject, Boundary, Boundary));
  TRY(AppendBase64(message, {reinterpret_cast<const uint8_t*>(body.data()), body.size()}));
  for (const MailAttachment& attachment : attachments) {
    // Null data is accepted for an attachment of size zero, which becomes an empty part.
    if (attachment.Data == nullptr && attachment.Size != 0) return EFI_INVALID_PARAMETER;
    const std::u16string_view name = attachment.FileName != nullptr ? attachment.FileName : u"attachment";
    const AsciiString fileName = TRY(HeaderText(name));
    const AsciiString head =
        TRY(Format("--%a\r\nContent-Type: application/octet-stream; name=\"%a\"\r\nContent-Disposition: attachment; "
                   "filename=\"%a\"\r\nContent-Transfer-Encoding: base64\r\n\r\n",
                   Boundary, fileName.View(), fileName.View()));
    TRY(message.Append(head));
    TRY(AppendBase64(message, {static_cast<const uint8_t*>(attachment.Data), attachment.Size}));
  }
  // The two hyphens after the boundary mark the end of the last part.
  const AsciiString end = TRY(Format("--%a--\r\n", Boundary));
  TRY(message.Append(end));
  return message;
}

EFI_STATUS OpenMail(void** handle, CHAR16* senderAddress) {
  if (handle == nullptr || senderAddress == nullptr) return EFI_INVALID_PARAMETER;
  // The mail stays owned here until its sender is converted, so a failure on the way frees it and
  // leaves `*handle` untouched.
  auto mail = TRY(Make<Mail>());
  mail->Sender = TRY(HeaderText(senderAddress));
  *handle = mail.Release();
  return EFI_SUCCESS;
}

// Takes back the ownership that `OpenMail` released, so the handle must not be used afterwards.
void CloseMail(void* handle) { Owned<Mail>(static_cast<Mail*>(handle)).Reset(); }

/// The outbox folder on the first disk that takes a folder; none is EFI_NO_MEDIA, as a network without a server.
EFI_STATUS ConnectMail(void* handle) {
  auto* mail = static_cast<Mail*>(handle);
  if (mail == nullptr) return EFI_INVALID_PARAMETER;
  const auto volumes = LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid);
  if (!volumes) return EFI_NO_MEDIA;
  for (const EFI_HANDLE volume : *volumes) {
    auto root = File::OpenVolume(volume);
    if (!root) continue;
    // With the create flag an existing folder is opened and a missing one is made. Asking for
    // write access makes a read-only disk fail here, and the search goes on with the next one.
    constexpr uint64_t Create = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;
    EFI_FILE_PROTOCOL* folder = nullptr;
    if (Failed(root->Get()->Open(root->Get(), &folder, OutboxFolder, Create, EFI_FILE_DIRECTORY))) continue;
    // From here on the mail owns the open folder, until `DisconnectMail` closes it.
    mail->Folder = File(folder);
    return EFI_SUCCESS;
  }
  return EFI_NO_MEDIA;
}

void DisconnectMail(void* handle) {
  if (auto* mail = static_cast<Mail*>(handle)) mail->Folder.Close();
}

/// The first number that no mail of the folder has.
Result<File> CreateMailFile(const File& folder) {
  // Tries the names in order, so a gap is filled first: with 1 and 3 present, the next mail is
  // number 2. The limit keeps the number at four digits, and when all are taken the result is
  // `EFI_VOLUME_FULL`.
  for (unsigned number = 1; number <= MaximumMails; ++number) {
    CHAR16 name[16];
    UnicodeSPrint(name, u"MAIL%04d.EML", number);
    if (folder.Open(name, EFI_FILE_MODE_READ)) continue;
    return folder.Open(name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE);
  }
  return EFI_VOLUME_FULL;
}

EFI_STATUS SendMail(void* handle, char* subject, char* body, uint16_t attachmentCount, MailAttachment* attachments,
                    MailProgressCallback progress) {
  auto* mail = static_cast<Mail*>(handle);
  if (mail == nullptr || !mail->Folder || subject == nullptr || body == nullptr) return EFI_INVALID_PARAMETER;
  if (attachmentCount != 0 && attachments == nullptr) return EFI_INVALID_PARAMETER;
  const std::string_view subjectText = subject;
  // The subject is copied into a header line, where a line break would end that header and begin
  // another.
  if (HasLineBreak(subjectText)) return EFI_INVALID_PARAMETER;
  // The sender may give the sending up at any step.
  const auto report = [progress](uint32_t step) { return progress != nullptr ? progress(step) : EFI_SUCCESS; };
  TRY(report(1));
  // Built before any file exists, so a bad attachment or a lack of memory leaves nothing in the
  // folder.
  const AsciiString message = TRY(BuildMessage(*mail, subjectText, body, {attachments, attachmentCount}));
  // The last point at which the sender can stop the mail; no file has been created yet.
  TRY(report(7));
  const File file = TRY(CreateMailFile(mail->Folder));
  TRY(file.WriteFromStart({reinterpret_cast<const uint8_t*>(message.data()), message.size()}));
  // The mail is out: it can no longer be given up.
  static_cast<void>(report(13));
  return EFI_SUCCESS;
}

constexpr MailTransportProtocol MailTransport = {OpenMail, CloseMail, ConnectMail, DisconnectMail, SendMail};

}  // namespace

EFI_STATUS StartMailTransport() { return InstallProtocol(MailTransport).Status(); }

}  // namespace foyer::reference
