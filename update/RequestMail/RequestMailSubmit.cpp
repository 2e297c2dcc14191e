// The request page's push buttons: Submit with its checks, Cancel, and the attachment's Attach and Remove; the contact
// fields kept in `RequestMailItemData`; and the file dialog that attaches a file.
#include "core/lib/BrowserData.h"
#include "core/lib/Debug.h"
#include "core/lib/Print.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"
#include "ui/popups/FileDialog.h"
#include "update/RequestMail/RequestMail.h"

namespace foyer {
namespace {

using enum RequestMailFieldLocate;

/// The stored slots of the five kept fields, in field order.
constexpr struct {
  ContactField Field;
  RequestMailItemData::Slot RequestMailItemData::* Slot;
} StoredFields[] = {
    {ContactField::Name, &RequestMailItemData::Name},
    {ContactField::Phone, &RequestMailItemData::Phone},
    {ContactField::Country, &RequestMailItemData::Country},
    {ContactField::EMail, &RequestMailItemData::EMail},
    {ContactField::SerialNumber, &RequestMailItemData::SerialNumber},
};

/// What a slot keeps of a field: 31 characters at most.
std::u16string_view StoredPart(std::u16string_view text) { return text.substr(0, RequestMailItemData::SlotLength - 1); }

/// A stored slot as a field takes it: up to its terminator, the slot's end or the first line break.
std::u16string_view LoadedPart(std::span<const char16_t> slot, size_t maxChars) {
  std::u16string_view text = FieldText(slot);
  text = text.substr(0, text.find_first_of(u"\r\n"));
  return text.substr(0, maxChars > 0 ? maxChars - 1 : 0);
}

void ShowPageMessage(PageText message) {
  ShowMessageBoxText(RequestMailText(PageText::Title), RequestMailText(message), MessageBoxType::Ok);
}

/// Lists what can be read, and reads the chosen file whole when it is small enough.
class AttachmentReader : public FileBrowserOwner {
 public:
  EFI_STATUS FilterEntries(const OpenFile& directory, Vector<FileInfo>& entries) override {
    Vector<FileInfo> readable;
    for (FileInfo& entry : entries) {
      if (!entry.IsDirectory() && !directory.Open(entry.Name, EFI_FILE_MODE_READ)) continue;
      TRY(readable.Append(std::move(entry)));
    }
    entries = std::move(readable);
    return EFI_SUCCESS;
  }

  EFI_STATUS LoadFile(const OpenFile& file) override {
    const FileInfo info = TRY(file.Info());
    if (info.Head.FileSize > MaximumAttachmentSize) {
      const String message = TRY(Format(u"%s %d %s\n", RequestMailText(PageText::FileTooLarge).View(),
                                        info.Head.FileSize, RequestMailText(PageText::Bytes).View()));
      ShowMessageBoxText(RequestMailText(PageText::AttachFile), message, MessageBoxType::Ok);
      return EFI_SUCCESS;
    }
    Buffer data = TRY(file.ReadAll(MaximumAttachmentSize));
    Attachment = {TRY(String::Copy(info.Name)), std::move(data)};
    return EFI_SUCCESS;
  }

  RequestMailAttachment Attachment;
};

}  // namespace

bool RequestMailPage::RequestMailFieldsComplete() const {
  for (const RequestMailTextField& field : fields_) {
    if (field.Text.empty()) return false;
  }
  return !description_.empty();
}

void RequestMailPage::LoadRequestMailItems() {
  RequestMailItemData stored = {};
  // The browser's copy when a form set declares the variable, else the stored one.
  EFI_STATUS status = GetBrowserData(MutableBytesOf(stored), &BoardVariableGuid, RequestMailItemDataName);
  if (Failed(status)) {
    stored = {};
    status = ReadVariableInto(RequestMailItemDataName, BoardVariableGuid, MutableBytesOf(stored)).Status();
  }
  if (Failed(status)) {
    DebugPrint("helpline: no saved contact fields: %r\n", status);
    return;
  }
  savedItems_ = stored;
  for (const auto& [field, slot] : StoredFields) {
    RequestMailTextField& into = fields_[static_cast<size_t>(field)];
    into.Text = String::Copy(LoadedPart(savedItems_.*slot, into.MaxChars)).ValueOr();
    into.Cursor = static_cast<uint16_t>(into.Text.size());
  }
}

void RequestMailPage::SaveRequestMailItems() {
  for (const auto& [field, slot] : StoredFields) StrCpy(savedItems_.*slot, fields_[static_cast<size_t>(field)].Text);
  static_cast<void>(SetBrowserData(BytesOf(savedItems_), &BoardVariableGuid, RequestMailItemDataName));
  ReportIfFailed(WriteVariable(RequestMailItemDataName, BoardVariableGuid, PersistentRuntime, BytesOf(savedItems_)));
}

/// The address is asked for a second time whenever it is not the one that was saved last. An address longer than its
/// slot is compared as far as the slot keeps it, so that it is not asked for again at every submit.
bool RequestMailPage::ConfirmAddress() {
  const std::u16string_view address = Field(ContactField::EMail).Text;
  if (FieldText(savedItems_.EMail) == StoredPart(address)) return true;
  auto typed = ShowEditPopup(RequestMailText(PageText::EnterAddressAgain),
                             static_cast<size_t>(layout_->MaxContactChars), TextEntry::Plain);
  if (!typed) return false;
  const bool same = typed->View() == address;
  typed->WipeAndFree();
  if (!same) ShowPageMessage(PageText::AddressesDiffer);
  return same;
}

void RequestMailPage::Submit() {
  if (!RequestMailFieldsComplete()) {
    ShowPageMessage(PageText::FieldsMissing);
    return;
  }
  if (!ConfirmAddress()) return;
  SaveRequestMailItems();
  if (Succeeded(ComposeAndSendMail())) closeRequested_ = true;
}

void RequestMailPage::CancelPressed() {
  SaveRequestMailItems();
  closeRequested_ = true;
}

void RequestMailPage::AttachPressed() {
  fieldLocate_ = ATTACHED_BUTTON;
  if (attachmentCount_ != 0) {
    ShowPageMessage(PageText::OnlyOneAttachment);
    return;
  }
  AttachFileDialog();
}

void RequestMailPage::RemovePressed() {
  fieldLocate_ = REMOVED_BUTTON;
  if (attachmentCount_ == 0) {
    ShowPageMessage(PageText::NoAttachment);
    return;
  }
  const uint8_t answer = ShowMessageBoxText(RequestMailText(PageText::Title),
                                            RequestMailText(PageText::DeleteAttachment), MessageBoxType::YesNo);
  if (answer != FirstButton) return;
  attachment_ = {};
  attachmentCount_ = 0;
  attachRowText_ = RequestMailText(PageText::AttachPrompt);
}

void RequestMailPage::ClearAttachments() {
  attachment_ = {};
  attachedFiles_ = 0;
  attachedBytes_ = 0;
  attachmentCount_ = 0;
}

void RequestMailPage::AttachFileDialog() {
  // The window's title, and that of the browser's messages, say what the dialog is for while it is open.
  const String purpose = RequestMailText(PageText::AttachFile);
  SetTitle(String::Copy(purpose).ValueOr());
  static_cast<void>(UiDialogWindow::Draw());
  AttachmentReader reader;
  static_cast<void>(RunFileDialog(FileBrowserMode::Load, u"*.*", reader, purpose));
  SetTitle(RequestMailText(PageText::Title));
  if (reader.Attachment.Data.empty()) return;
  attachedBytes_ += reader.Attachment.Data.size();
  attachRowText_ = String::Copy(reader.Attachment.FileName).ValueOr();
  attachment_ = std::move(reader.Attachment);
  ++attachedFiles_;
  ++attachmentCount_;
}

}  // namespace foyer
