// The request as a mail: its subject and body with the system's configuration, the hardware monitor and the setup
// items, handed to the board's mail transport with a progress box and a message about the result.
#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Question.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "graphics/text/TextRuns.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/Boardscope.h"
#include "ui/application/Application.h"
#include "ui/popups/Boxes.h"
#include "update/RequestMail/RequestMail.h"
#include "update/net/ExchangeWatch.h"

namespace foyer {
namespace {

/// The box that the transport's progress reports reach; it takes no context.
constinit void* gMailProgressBox = nullptr;

constexpr size_t MonitorStringIds = 4096;

/// The hardware monitor's items in the order of the mail: the list's third and thirteenth are left out.
constexpr size_t MonitorOrder[] = {0, 1, 4, 5, 3, 6, 7, 8, 9, 10, 11, 13, 14};

/// Reads no key: the Esc that ends a sending is the watch's.
void SetMailProgress(UINTN percent) {
  if (gMailProgressBox != nullptr) static_cast<void>(RedrawProgressBox(gMailProgressBox, nullptr, nullptr, percent));
}

/// A sending must reach a new step in each stretch of the watch.
constexpr uint64_t StepShare = 1;

EFI_STATUS MailSendProgress(uint32_t step) {
  SetMailProgress(std::min<UINTN>(20 + 6 * static_cast<UINTN>(step), 100));
  return ExchangeWatch::Check(step);
}

void OpenMailProgress() {
  const String title = RequestMailText(PageText::Title);
  const String message = RequestMailText(PageText::Sending);
  static_cast<void>(
      ShowProgressBox(ProgressCommand::Open, title.CStr(), message.CStr(), nullptr, 0, &gMailProgressBox, nullptr));
}

void CloseMailProgress() {
  static_cast<void>(ShowProgressBox(ProgressCommand::Close, nullptr, nullptr, nullptr, 0, &gMailProgressBox, nullptr));
  gMailProgressBox = nullptr;
}

void ShowResult(PageText message, std::string_view detail = {}) {
  String text = RequestMailText(message);
  if (!detail.empty()) text = Format(u"%s (%a)", text.View(), detail).ValueOr();
  ShowMessageBoxText(RequestMailText(PageText::Title), text, MessageBoxType::Ok);
}

/// A text as the mail carries it: what is not ASCII, or a control character other than a tab, becomes '?', so that
/// nothing ends the mail's text early or starts a line of its own. Line breaks stay only where the text may have them.
Result<AsciiString> ToMailAscii(std::u16string_view text, bool keepLineBreaks = false) {
  AsciiString ascii;
  for (const char16_t character : text) {
    const bool lineBreak = character == u'\r' || character == u'\n';
    const bool printable =
        (character >= 0x20 && character < 0x7F) || character == u'\t' || (keepLineBreaks && lineBreak);
    TRY(ascii.Append(printable ? static_cast<char>(character) : '?'));
  }
  return ascii;
}

/// Each label in the monitor's package is followed by the string of its value. Without a package, no string can be
/// read and the section stays empty. Labels are matched in English, as the mail is written, whatever language setup
/// shows: the monitor's package need not have the others.
Result<String> DumpHardwareMonitor(const RequestMailTables& tables, EFI_HII_HANDLE package) {
  String text = TRY(String::Copy(u"Hardware Monitor:\n"));
  if (package == nullptr) return text;
  Vector<String> strings;
  for (EFI_STRING_ID id = 0; id < MonitorStringIds; ++id) TRY(strings.Append(HiiGetString(package, id, English)));
  for (const size_t item : MonitorOrder) {
    const String label = HiiGetString(gHiiHandle, tables.MonitorItems[item], English);
    for (size_t id = 0; id + 1 < strings.size(); ++id) {
      if (strings[id].IsNull() || strings[id].View() != label.View()) continue;
      const String line = TRY(Format(u"%s%s\n", label.View(), strings[id + 1].View()));
      TRY(text.Append(line));
      break;
    }
  }
  return text;
}

bool IsSkippedItemPrompt(std::u16string_view prompt) {
  return prompt.empty() || prompt == u"N/A" || prompt == u"Pending operation";
}

uint64_t ReadField(EFI_STATUS (*read)(uint32_t, size_t, MutableByteSpan), const QuestionField& field, bool* ok) {
  uint64_t value = 0;
  const size_t width = std::min<size_t>(field.Width, sizeof(value));
  *ok = Succeeded(read(field.Variable, field.Offset, MutableBytesOf(value).first(width)));
  return value;
}

/// The option shown for a one-of, and whether it differs from the default.
Result<String> ReadOneOfItem(const ControlRecord& record, bool* marked) {
  const OptionList list = TRY(GetOptionList(record));
  if (list.Options.empty()) return String();
  const QuestionField field = GetQuestionField(record);
  bool haveDefault = false;
  bool haveCurrent = false;
  uint64_t fallback = ReadField(GetDefaultField, field, &haveDefault);
  const uint64_t current = ReadField(GetCachedField, field, &haveCurrent);
  const auto hasValue = [&](uint64_t value) {
    return std::ranges::any_of(list.Options, [value](const QuestionOption& option) { return option.Value == value; });
  };
  if (!haveDefault || !hasValue(fallback)) fallback = list.Options[0].Value;
  const auto chosen =
      std::ranges::find_if(list.Options, [current](const auto& option) { return option.Value == current; });
  const QuestionOption& shown = haveCurrent && chosen != list.Options.end() ? *chosen : list.Options[0];
  *marked = haveCurrent && chosen != list.Options.end() && shown.Value != fallback;
  return HiiGetString(list.HiiHandle, shown.Token);
}

/// A number as it would be stored: a value outside the range becomes the default, clamped into the range.
uint64_t ReadNumericItem(const ControlRecord& record, bool* marked) {
  const IfrOpcode* op = record.Opcode;
  const QuestionField field = GetQuestionField(record);
  const uint64_t minimum = GetQuestionMinimum(op);
  const uint64_t maximum = GetQuestionMaximum(op);
  bool ok = false;
  const uint64_t fallback = ReadField(GetDefaultField, field, &ok);
  uint64_t value = ReadField(GetCachedField, field, &ok);
  if ((value < minimum || value > maximum) && GetQuestionWidth(op) != 0) value = fallback;
  value = std::clamp(value, minimum, std::max(minimum, maximum));
  *marked = fallback != value;
  return value;
}

Result<String> DumpSetupItem(String text, const UiControl& control) {
  const ControlRecord& record = control.Record;
  const String prompt = HiiGetString(record.HiiHandle, GetQuestionPrompt(record.Opcode));
  const String shown = TRY(GetFirstTextRun(prompt));
  if (IsSkippedItemPrompt(shown)) return text;
  bool marked = false;
  const std::u16string_view mark = u"***";
  if (record.Type == ControlType::OneOf) {
    const String option = TRY(ReadOneOfItem(record, &marked));
    if (option.empty()) return text;
    const String line = TRY(Format(u"%s%s >>> [%s]\n", marked ? mark : u"", shown.View(), option.View()));
    TRY(text.Append(line));
  } else {
    const uint64_t value = ReadNumericItem(record, &marked);
    const String line = TRY(Format(u"%s%s >>> [%ld]\n", marked ? mark : u"", shown.View(), value));
    TRY(text.Append(line));
  }
  return text;
}

Result<String> DumpSetupItems() {
  String text = TRY(String::Copy(
      u"========================================\nBIOS Setup Item:\n========================================\n"));
  if (gUiApplication == nullptr) return text;
  for (size_t index = 0; index < gUiApplication->PageCount(); ++index) {
    UiPage* page = gUiApplication->Page(index);
    if (page == nullptr) continue;
    for (const Owned<UiControl>& control : page->MainFrame().Controls()) {
      const ControlType type = control->Record.Type;
      if (type != ControlType::OneOf && type != ControlType::Numeric) continue;
      text = TRY(DumpSetupItem(std::move(text), *control));
    }
  }
  return text;
}

/// The package of the hardware-monitor form, which the driver that opened the page may have named.
EFI_HII_HANDLE MonitorPackage() {
  const auto* helpline = LocateProtocol<RequestMailProtocol>();
  return helpline != nullptr ? reinterpret_cast<EFI_HII_HANDLE>(static_cast<uintptr_t>(helpline->MonitorHiiHandle))
                             : nullptr;
}

/// The board overview's findings; empty without the overview.
String GetSystemConfigurationText() {
  const auto* boardscope = LocateProtocol<BoardscopeProtocol>();
  if (boardscope == nullptr || boardscope->GetBoardscopeConfigurationText == nullptr) return {};
  CHAR16* text = nullptr;
  boardscope->GetBoardscopeConfigurationText(&text);
  return String::Adopt(text);
}

}  // namespace

Result<AsciiString> RequestMailPage::ComposeSubject() const {
  const auto* identity = LocateProtocol<BoardIdentityRecord>();
  const std::string_view model =
      identity != nullptr
          ? FieldText(std::span(reinterpret_cast<const char*>(identity->Identity), sizeof(identity->Identity)))
          : std::string_view();
  const AsciiString subject = TRY(ToMailAscii(Field(ContactField::Subject).Text));
  return Format("$%s$ %s", model, subject.View());
}

Result<AsciiString> RequestMailPage::ComposeBody(std::u16string_view configuration, std::u16string_view monitor,
                                                 std::u16string_view setupItems) const {
  const auto* identity = LocateProtocol<BoardIdentityRecord>();
  String version;
  std::string_view model;
  if (identity != nullptr) {
    model = FieldText(std::span(reinterpret_cast<const char*>(identity->Identity), sizeof(identity->Identity)));
    version = TRY(Format(u"%c%d.%d", static_cast<char16_t>(identity->VersionLetter), identity->MajorVersion,
                         identity->MinorVersion));
    // A board without a suffix letter has 0 there, which would end the mail's text.
    if (identity->VersionSuffix != 0) TRY(version.Append(static_cast<char16_t>(identity->VersionSuffix)));
  }
  const auto field = [this](ContactField which) { return Field(which).Text.View(); };
  const String modelName = TRY(AsciiToUnicodeDup(model));
  const String body = TRY(VFormat(
      u"Name:%s\nPhone:%s\nCountry:%s\nEmail:%s\nS/N:%s\nOS:%s\nSubject:%s\nIssue Item :%s\nProblem Description:\n%s\n"
      u"------------------------------\nModel Name:%s\nBIOS Version:%s\n\n%s\n%s\n%s\n",
      {field(ContactField::Name), field(ContactField::Phone), field(ContactField::Country), field(ContactField::EMail),
       field(ContactField::SerialNumber), field(ContactField::Os), field(ContactField::Subject),
       issueTextEnglish_.View(), description_.View(), modelName.View(), version.View(), configuration, monitor,
       setupItems}));
  return ToMailAscii(body, true);
}

EFI_STATUS RequestMailPage::ComposeAndSendMail() {
  OpenMailProgress();
  auto* transport = LocateProtocol<MailTransportProtocol>();
  const String monitor = DumpHardwareMonitor(*tables_, MonitorPackage()).ValueOr();
  const String setupItems = DumpSetupItems().ValueOr();
  SetMailProgress(5);
  const String configuration = GetSystemConfigurationText();
  SetMailProgress(10);

  void* mail = nullptr;
  EFI_STATUS status = EFI_NOT_FOUND;
  if (transport != nullptr) {
    String sender = String::Copy(Field(ContactField::EMail).Text).ValueOr();
    status = transport->Open(&mail, sender.data());
    if (Succeeded(status)) {
      SetMailProgress(15);
      status = transport->Connect(mail);
      // The mail that Open made goes with a failed connection too, rather than stay behind.
      if (Failed(status)) transport->Close(mail);
    }
  }
  if (Failed(status)) {
    CloseMailProgress();
    ShowResult(PageText::NoInternet);
    return status;
  }
  SetMailProgress(20);
  auto subject = ComposeSubject();
  auto body = ComposeBody(configuration, monitor, setupItems);
  MailAttachment attachments[1] = {};
  if (attachmentCount_ != 0) {
    attachments[0] = {attachment_.FileName.data(), attachment_.Data.data(),
                      static_cast<uint32_t>(attachment_.Data.size()), 0};
  }
  const auto send = [&] {
    return transport->Send(mail, subject->data(), body->data(), static_cast<uint16_t>(attachmentCount_), attachments,
                           MailSendProgress);
  };
  status = subject && body ? Watched(send, StepShare) : EFI_OUT_OF_RESOURCES;
  transport->Disconnect(mail);
  transport->Close(mail);
  CloseMailProgress();
  if (Succeeded(status)) {
    ShowResult(PageText::RequestSent);
  } else {
    ShowResult(PageText::ServerError, subject ? subject->View() : std::string_view());
  }
  // A failed send drops the attachment too.
  attachment_ = {};
  attachedFiles_ = 0;
  attachedBytes_ = 0;
  attachmentCount_ = 0;
  attachRowText_ = RequestMailText(PageText::AttachPrompt);
  return status;
}

}  // namespace foyer
