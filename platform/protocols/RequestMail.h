// The support-request page, which a board's setup form opens, and the mail service that carries the request away.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Installed by Foyer when setup is first entered. The caller may set `MonitorHiiHandle` to the string package of its
/// hardware-monitor form before it runs the page: each label there is followed by the string of its value.
struct RequestMailProtocol {
  static constexpr EFI_GUID Guid = "C2C76AFE-86E6-491E-9636-8919137D8C3F"_guid;

  /// Runs the page until the user leaves it; always EFI_SUCCESS. The argument is not used.
  EFI_STATUS (*RequestMailRun)(RequestMailProtocol* self);
  uint64_t MonitorHiiHandle;
};
static_assert(sizeof(RequestMailProtocol) == 16 && offsetof(RequestMailProtocol, MonitorHiiHandle) == 8);

/// A file that goes with a mail.
struct MailAttachment {
  CHAR16* FileName;
  void* Data;
  uint32_t Size;
  uint32_t Reserved;
};
static_assert(sizeof(MailAttachment) == 24 && offsetof(MailAttachment, Data) == 8 &&
              offsetof(MailAttachment, Size) == 16);

/// Told the number of each step that the sending has reached. A failure asks the transport to give up the sending.
using MailProgressCallback = EFI_STATUS (*)(uint32_t step);

/// Another driver's way to the mail server. None of the operations takes the interface.
struct MailTransportProtocol {
  static constexpr EFI_GUID Guid = "261500CD-A3AE-483D-991F-A3A576A4B69D"_guid;

  EFI_STATUS (*Open)(void** mailHandle, CHAR16* senderAddress);
  void (*Close)(void* mailHandle);
  /// Success means the server can take the mail.
  EFI_STATUS (*Connect)(void* mailHandle);
  void (*Disconnect)(void* mailHandle);
  /// The subject and the body are ASCII.
  EFI_STATUS (*Send)(void* mailHandle, char* subject, char* body, uint16_t attachmentCount, MailAttachment* attachments,
                     MailProgressCallback progress);
};
static_assert(sizeof(MailTransportProtocol) == 5 * sizeof(void*));

}  // namespace foyer
